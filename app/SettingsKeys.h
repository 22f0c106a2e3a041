// The keys of "settings.ini" and of the document defaults file, declared once: the writer, the
// migrations and the per-drawing getters all walk these tables.
#pragma once
#include <climits>

// How a document key is stored in a drawing and read back.
enum class SettingKind { Text, Int, Real };

struct SettingKey {
    const wchar_t* name;
    const wchar_t* section;  // null: kept in memory only, never written
    SettingKind kind;
    int migrateBelow;  // files of an older VERSION_NUMBER get migrateValue; 0: never
    const wchar_t* migrateValue;
};

constexpr int kSettingsFileVersion = 7;
constexpr int kMigrateAlways = INT_MAX;

#define MV_KEY(name) constexpr const wchar_t* name = L"" #name
MV_KEY(VERSION_NUMBER);
MV_KEY(DEFAULTS_INI_PATH);
MV_KEY(APP_SYMBOL_BASE_PATH);
MV_KEY(APP_POSTS_BASE_PATH);
MV_KEY(APP_TABLES_BASE_PATH);
MV_KEY(APP_TABLES_COMPL_DIR);
MV_KEY(APP_LAMPS_BASE_PATH);
MV_KEY(APP_BLOCK_BASE_PATH);
MV_KEY(APP_TABLES_UNIQ_DIR);
MV_KEY(APP_TEMP_DIR_PATH);
MV_KEY(USER_INTERFACE_TYPE);
MV_KEY(USER_INTERFACE_TYPE_TEMP);
MV_KEY(BLOCK_VIEW_SIZE);
MV_KEY(DOC_SCALE_LIST);
MV_KEY(DOC_CURRENT_SCALE);
MV_KEY(DOC_BASEPOINTD);
MV_KEY(DOC_POST_ALPHA0);
MV_KEY(DOC_POST_MIN_AB);
MV_KEY(DOC_POST_MIN_CD);
MV_KEY(DOC_POST_OVERLAP_ERR);
MV_KEY(DOC_POST_DEFAULT_TYPE);
MV_KEY(DOC_POST_DEFAULT_DWG);
MV_KEY(DOC_POST_ALIEN_DWG);
MV_KEY(DOC_ANNO_MIN_DIST);
MV_KEY(DOC_ANNO_HEIGHT);
MV_KEY(DOC_ANNO_COLOR);
MV_KEY(DOC_ANNO_TYPE);
MV_KEY(DOC_ANNO_LINE_COLOR);
MV_KEY(DOC_ANNO_LINE_TYPE);
MV_KEY(DOC_ANNO_LINE_WEIGHT);
MV_KEY(DOC_EXISTING_TABLE_D);
MV_KEY(DOC_PLANNED_TABLE_D);
MV_KEY(DOC_EXISTING_LAMP_D);
MV_KEY(DOC_PLANNED_LAMP_D);
MV_KEY(DOC_BLOCK_DEFAULT_TYPE);
MV_KEY(DOC_BLOCK_ENT_DEFAULT_TYPE);
MV_KEY(DOC_USE_OTHER_COLOR_TABLES);
MV_KEY(DOC_USE_GRAYSCALE_TABLES);
MV_KEY(DOC_USE_WHITESCALE_TABLES);
MV_KEY(DOC_AUTO_ORDER_TABLES);
MV_KEY(DOC_CROSSWALK_DEFAULT_TYPE);
#undef MV_KEY

// Rows in the order in which the files are written.
struct SettingKeyTable {
    const SettingKey* rows;
    int count;
    const SettingKey* begin() const { return rows; }
    const SettingKey* end() const { return rows + count; }
};
const SettingKeyTable& applicationKeys();
const SettingKeyTable& documentKeys();

// The row of a document key, or null for a name outside the table.
const SettingKey* findDocumentKey(const wchar_t* name);
