// The two key tables: sections, kinds and the values that migrations give older files.
#include "SettingsKeys.h"

#include <cwchar>

namespace {
// Declares the rows that drive reading, migrating and writing the settings. Each table's order is
// the order in its file, and a row's last two fields say below which file version its value is
// replaced and by what. The accessors hand out views of these static arrays, so pointers to rows
// stay valid while the module is loaded.
constexpr SettingKind T = SettingKind::Text;
constexpr SettingKind I = SettingKind::Int;
constexpr SettingKind R = SettingKind::Real;

// Keep rows of one section together, since formatIniText starts a new heading at each change. A
// version 6 file loses its APP_POSTS_BASE_PATH (6 is below 7) but keeps APP_TABLES_COMPL_DIR (6 is
// not below 3).
const SettingKey kApplicationKeys[] = {
    {DEFAULTS_INI_PATH, L"defaults", T, 0, nullptr},
    {APP_SYMBOL_BASE_PATH, L"block library", T, 0, nullptr},
    {APP_POSTS_BASE_PATH, L"block library", T, 7, L""},
    {APP_TABLES_BASE_PATH, L"block library", T, 0, nullptr},
    {APP_TABLES_COMPL_DIR, L"block library", T, 3, L""},
    {APP_LAMPS_BASE_PATH, L"block library", T, 0, nullptr},
    {APP_BLOCK_BASE_PATH, L"block library", T, 0, nullptr},
    {APP_TABLES_UNIQ_DIR, L"block library", T, 0, nullptr},
    {APP_TEMP_DIR_PATH, L"block library", T, 0, nullptr},
    // Written from USER_INTERFACE_TYPE_TEMP, which the reader copies from it.
    {USER_INTERFACE_TYPE, L"ui", T, 0, nullptr},
    {USER_INTERFACE_TYPE_TEMP, nullptr, T, 0, nullptr},
    {BLOCK_VIEW_SIZE, L"block view size", I, 0, nullptr},
};

// DOC_SCALE_LIST is emptied on load at any ordinary version, because kMigrateAlways is INT_MAX.
// For the rest, changing a default here reaches existing files only if the row's version bound
// lies above theirs: a version 6 file takes the two drawing paths marked 7 and keeps its
// annotation values. Real values are written with a decimal point, as parseLeadingReal expects.
const SettingKey kDocumentKeys[] = {
    {DOC_SCALE_LIST, L"scale", T, kMigrateAlways, L""},
    {DOC_CURRENT_SCALE, L"scale", I, 0, nullptr},
    {DOC_BASEPOINTD, L"post measure", R, 0, nullptr},
    {DOC_POST_ALPHA0, L"post measure", R, 0, nullptr},
    {DOC_POST_MIN_AB, L"post measure", R, 0, nullptr},
    {DOC_POST_MIN_CD, L"post measure", R, 0, nullptr},
    {DOC_POST_OVERLAP_ERR, L"post measure", R, 2, L"0.001000"},
    {DOC_POST_DEFAULT_TYPE, L"post measure", I, 5, L"0"},
    {DOC_POST_DEFAULT_DWG, L"post measure", T, 7, L"Oszlopok\\Jelz\u0151oszlop.dwg"},
    {DOC_POST_ALIEN_DWG, L"post measure", T, 7, L"Oszlopok\\Idegen oszlop.dwg"},
    {DOC_ANNO_MIN_DIST, L"post annotation measure", R, 6, L"0.020000"},
    {DOC_ANNO_HEIGHT, L"post annotation measure", R, 6, L"0.002500"},
    {DOC_ANNO_COLOR, L"post annotation measure", I, 6, L"256"},
    {DOC_ANNO_TYPE, L"post annotation measure", T, 6, L"Standard"},
    {DOC_ANNO_LINE_COLOR, L"post annotation measure", I, 6, L"256"},
    {DOC_ANNO_LINE_TYPE, L"post annotation measure", T, 6, L"ByLayer"},
    {DOC_ANNO_LINE_WEIGHT, L"post annotation measure", I, 6, L"-1"},
    {DOC_EXISTING_TABLE_D, L"block measure", R, 0, nullptr},
    {DOC_PLANNED_TABLE_D, L"block measure", R, 0, nullptr},
    {DOC_EXISTING_LAMP_D, L"block measure", R, 0, nullptr},
    {DOC_PLANNED_LAMP_D, L"block measure", R, 0, nullptr},
    {DOC_BLOCK_DEFAULT_TYPE, L"block measure", I, 5, L"0"},
    {DOC_BLOCK_ENT_DEFAULT_TYPE, L"block measure", I, 6, L"0"},
    {DOC_USE_OTHER_COLOR_TABLES, L"block color", I, 5, L"0"},
    {DOC_USE_GRAYSCALE_TABLES, L"block color", I, 2, L"0"},
    {DOC_USE_WHITESCALE_TABLES, L"block color", I, 5, L"0"},
    {DOC_AUTO_ORDER_TABLES, L"table order", I, 3, L"1"},
    {DOC_CROSSWALK_DEFAULT_TYPE, L"crosswalk measure", I, 5, L"0"},
};

template <int N>
constexpr int countOf(const SettingKey (&)[N]) {
    // N is deduced from the array itself, so the count follows when rows are added, and a plain
    // pointer does not compile.
    return N;
}
}  // namespace

const SettingKeyTable& applicationKeys() {
    static const SettingKeyTable table{kApplicationKeys, countOf(kApplicationKeys)};
    return table;
}

const SettingKeyTable& documentKeys() {
    static const SettingKeyTable table{kDocumentKeys, countOf(kDocumentKeys)};
    return table;
}

const SettingKey* findDocumentKey(const wchar_t* name) {
    if (name == nullptr) return nullptr;
    // An exact, case-sensitive search from the top; application keys are not found here.
    for (const SettingKey& key : documentKeys())
        if (std::wcscmp(key.name, name) == 0) return &key;
    return nullptr;
}
