// One row of the editable parameter list: its name, its value, how the value is edited and,
// for a drop-down, the values to choose from.
#pragma once
#include "StdAfx.h"

struct ParameterRow {
    enum EditKind { kEditBox = 0, kDropDown = 1 };

    // A drop-down row.
    ParameterRow(const CString& name, const CString& value, const CString& valueList,
                 bool isBlockAttribute)
        : editKind(kDropDown),
          name(name),
          value(value),
          valueList(valueList),
          isBlockAttribute(isBlockAttribute) {}
    // An edit-box row.
    ParameterRow(const CString& name, const CString& value, bool isBlockAttribute)
        : editKind(kEditBox), name(name), value(value), isBlockAttribute(isBlockAttribute) {}

    int editKind;
    CString name;
    CString value;
    // Entries separated by ';'.
    CString valueList;
    bool isBlockAttribute;
};
