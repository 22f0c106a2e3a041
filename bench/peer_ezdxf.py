#!/usr/bin/python3
"""ezdxf peer of the DXF benchmark: reads a drawing, writes it again, prints the times, what it
read and its peak memory on one line. Usage: peer_ezdxf.py IN.dxf OUT.dxf"""
import resource
import sys
import time

import ezdxf


def main():
    source, target = sys.argv[1], sys.argv[2]
    t0 = time.perf_counter()
    doc = ezdxf.readfile(source)
    t1 = time.perf_counter()
    doc.saveas(target)
    t2 = time.perf_counter()
    msp = doc.modelspace()
    lines = len(msp.query("LINE"))
    inserts = msp.query("INSERT")
    attribs = sum(len(i.attribs) for i in inserts)
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
    print(f"ezdxf read {t1 - t0:.3f} s, write {t2 - t1:.3f} s, {lines} lines "
          f"{len(inserts)} inserts {attribs} attributes, peak {peak:.1f} MB")


if __name__ == "__main__":
    main()
