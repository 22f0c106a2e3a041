// CTime over the C runtime's local time.
#include "CTime.h"

#include <cwchar>

#undef GetCurrentTime

// Converts between time_t and local calendar fields with the C runtime. The constructors reduce
// their input to seconds in m_time, and Format goes back through local(), so its text depends on
// the machine's time zone. Input that cannot be converted becomes 0.
CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    // tm counts years from 1900 and months from 0: year 2024, month 3 become 124 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value makes mktime work out whether daylight saving applies on that date.
    t.tm_isdst = -1;
    std::time_t v = std::mktime(&t);
    m_time = v == static_cast<std::time_t>(-1) ? 0 : v;
}

CTime::CTime(const FILETIME& fileTime) {
    // 100-nanosecond ticks since 1601 to seconds since 1970.
    ULONGLONG ticks =
        (static_cast<ULONGLONG>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    // The ticks between the two epochs. An earlier time would wrap around in the unsigned
    // subtraction, so it gives 0.
    const ULONGLONG kEpoch = 116444736000000000ULL;
    m_time = ticks < kEpoch ? 0 : static_cast<std::time_t>((ticks - kEpoch) / 10000000ULL);
}

CTime::CTime(const SYSTEMTIME& st)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond) {}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

std::tm CTime::local() const {
    std::tm t{};
    std::time_t v = m_time;
    if (localtime_s(&t, &v) != 0) t = std::tm{};
    return t;
}

CString CTime::Format(const wchar_t* format) const {
    if (!format) return CString();
    std::tm t = local();
    wchar_t buffer[512];
    // wcsftime returns 0 when the text does not fit in the buffer, and the result is then empty.
    size_t n = std::wcsftime(buffer, 512, format, &t);
    return CString(buffer, static_cast<int>(n));
}
