// The editor's list controls over plain Win32 combo boxes.
#include "AcUiComboBoxes.h"

#include "arx.h"

// Fills combo boxes with colours, line weights and the working drawing's linetypes, and gives a
// button a bitmap named by its caption. Each box is filled from PreSubclassWindow, when the
// control is attached to its window. Colour and weight items carry their number as item data, and
// lookups and selection go by that number, so the text is for display only.
IMPLEMENT_DYNAMIC(CAcUiSymbolComboBox, CComboBox)
IMPLEMENT_DYNAMIC(CAcUiColorComboBox, CComboBox)
IMPLEMENT_DYNAMIC(CAcUiLineWeightComboBox, CComboBox)
IMPLEMENT_DYNAMIC(CAcUiLineTypeComboBox, CComboBox)

namespace {
constexpr int kByBlock = 0;
constexpr int kByLayer = 256;
constexpr int kStandardColors[] = {kByBlock, kByLayer, 1, 2, 3, 4, 5, 6, 7};
// Positive weights are hundredths of a millimetre, so 25 is shown as "0.25 mm"; the three negative
// values get names instead.
constexpr int kLineWeights[] = {-1, -2, -3, 0,  5,  9,  13,  15,  18,  20,  25,  30,  35, 40,
                                50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

int addItem(CComboBox& box, const CString& text, int data) {
    const int item = box.AddString(text);
    // AddString returns a negative code on failure, and no data is set then. The cast through
    // LONG_PTR keeps the sign, so -3 comes back from itemData as -3.
    if (item >= 0) box.SetItemData(item, static_cast<DWORD_PTR>(static_cast<LONG_PTR>(data)));
    return item;
}

int itemData(const CComboBox& box, int item) {
    return static_cast<int>(static_cast<LONG_PTR>(box.GetItemData(item)));
}

int findByData(const CComboBox& box, int data) {
    for (int i = 0, n = box.GetCount(); i < n; ++i)
        if (itemData(box, i) == data) return i;
    return -1;
}
}  // namespace

CString CAcUiColorComboBox::ColorName(int colorIndex) {
    static const wchar_t* const names[] = {L"ByBlock", L"Red",  L"Yellow",  L"Green",
                                           L"Cyan",    L"Blue", L"Magenta", L"White"};
    if (colorIndex == kByLayer) return L"ByLayer";
    // Indexes 0 to 7 match the array positions; others get a number, such as "Color 30".
    if (colorIndex >= 0 && colorIndex <= 7) return names[colorIndex];
    CString text;
    text.Format(L"Color %d", colorIndex);
    return text;
}

void CAcUiColorComboBox::PreSubclassWindow() {
    // Clearing first keeps items from doubling if the box already has content.
    ResetContent();
    for (int index : kStandardColors) addItem(*this, ColorName(index), index);
}

int CAcUiColorComboBox::FindItemByColorIndex(int colorIndex) const {
    return findByData(*this, colorIndex);
}

// Accepts 0 to 256 and returns the item's position, or -1 when out of range. A colour already
// listed is not added twice, and the selection does not change.
int CAcUiColorComboBox::AddColorToMRU(int colorIndex) {
    if (colorIndex < 0 || colorIndex > kByLayer) return -1;
    const int found = FindItemByColorIndex(colorIndex);
    if (found >= 0) return found;
    return addItem(*this, ColorName(colorIndex), colorIndex);
}

int CAcUiColorComboBox::GetCurrentItemColorIndex() const {
    const int item = GetCurSel();
    return item < 0 ? -1 : itemData(*this, item);
}

void CAcUiLineWeightComboBox::PreSubclassWindow() {
    ResetContent();
    for (int weight : kLineWeights) {
        CString text;
        if (weight == -1)
            text = L"ByLayer";
        else if (weight == -2)
            text = L"ByBlock";
        else if (weight == -3)
            text = L"Default";
        else
            text.Format(L"%.2f mm", weight / 100.0);
        addItem(*this, text, weight);
    }
}

int CAcUiLineWeightComboBox::FindItemByLineWeight(int lineWeight) const {
    return findByData(*this, lineWeight);
}

int CAcUiLineWeightComboBox::GetCurrentItemLineWeight() const {
    const int item = GetCurSel();
    return item < 0 ? -1 : itemData(*this, item);
}

void CAcUiLineTypeComboBox::PreSubclassWindow() { Refill(); }

// Can be called again to follow a change of drawing. The list stays empty when there is no working
// database or its table cannot be opened.
void CAcUiLineTypeComboBox::Refill() {
    ResetContent();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr) return;
    AcDbLinetypeTable* table = nullptr;
    if (db->getLinetypeTable(table, AcDb::kForRead) != Acad::eOk) return;
    AcDbSymbolTableIterator* it = nullptr;
    if (table->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbSymbolTableRecord* record = nullptr;
            // A record that cannot be opened is skipped; the step in the loop header still runs,
            // so the loop moves on.
            if (it->getRecord(record, AcDb::kForRead) != Acad::eOk) continue;
            AddString(record->name());
            // Each opened record, and the table after the loop, must be closed or it stays open
            // for read. The iterator belongs to the caller and is deleted.
            record->close();
        }
        delete it;
    }
    table->close();
}

IMPLEMENT_DYNAMIC(CAdUiBitmapButton, CButton)

CAdUiBitmapButton::~CAdUiBitmapButton() {
    // The button control does not free an image set with BM_SETIMAGE, so this object owns the
    // bitmap.
    if (m_bitmap != nullptr) ::DeleteObject(m_bitmap);
}

BOOL CAdUiBitmapButton::AutoLoad() {
    CString name;
    // The window text serves as the resource name, so the caption must be set before this call.
    GetWindowText(name);
    if (name.IsEmpty()) return FALSE;
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImageW(AfxGetResourceHandle(), name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    // A failed load returns before the old bitmap is touched, so the button keeps its picture.
    if (bitmap == nullptr) return FALSE;
    if (m_bitmap != nullptr) ::DeleteObject(m_bitmap);
    m_bitmap = bitmap;
    SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_bitmap));
    return TRUE;
}
