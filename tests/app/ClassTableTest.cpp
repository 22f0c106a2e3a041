// The class table deletes every derived class before its parent, and names each class once.
#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>

#include "ClassTable.h"

TEST(ClassTable, DeleteOrderPutsEveryDerivedClassBeforeItsParent) {
    std::set<std::wstring> tableNames;
    for (const CustomClassRow& row : kCustomClasses) tableNames.insert(row.name);
    EXPECT_EQ(tableNames.size(), static_cast<size_t>(kCustomClassCount));

    std::set<std::wstring> deleted;
    for (const wchar_t* name : kCustomClassDeleteOrder) {
        SCOPED_TRACE(testing::Message() << name);
        EXPECT_EQ(tableNames.count(name), 1u);
        EXPECT_TRUE(deleted.insert(name).second);
        // No class still in the dictionary may name this one as its parent.
        for (const CustomClassRow& row : kCustomClasses) {
            if (std::wcscmp(row.parent, name) != 0) continue;
            EXPECT_EQ(deleted.count(row.name), 1u);
        }
    }
}

TEST(ClassTable, AppNameText) {
    const std::wstring text = customClassAppName(L"Morvane oszlop");
    EXPECT_EQ(text.rfind(L"KERBLINEARXAPP|Product Desc:Morvane oszlop|Company:Brantovia Ltd"
                         L"|WEB Address:",
                         0),
              0u);
}
