// The editor's list controls of colours, lineweights, linetypes and symbol names, and its bitmap
// button, as the module's dialogs use them: each list fills itself when it is bound to its
// dialog's combo box.
#pragma once
#include "afxwin.h"

class CAcUiSymbolComboBox : public CComboBox {
    DECLARE_DYNAMIC(CAcUiSymbolComboBox)
};

// Colours by the editor's colour index: ByBlock (0), ByLayer (256), the seven standard colours,
// then the recently used ones that callers add.
class CAcUiColorComboBox : public CComboBox {
    DECLARE_DYNAMIC(CAcUiColorComboBox)
public:
    // The item of the colour; a colour not listed yet is added to the recently used part.
    // -1 for an index outside 0 to 256.
    int AddColorToMRU(int colorIndex);
    // The colour index of the selected item; -1 without a selection.
    int GetCurrentItemColorIndex() const;
    int FindItemByColorIndex(int colorIndex) const;
    static CString ColorName(int colorIndex);

protected:
    void PreSubclassWindow() override;
};

// Lineweights in hundredths of a millimetre, with ByLayer (-1), ByBlock (-2) and Default (-3).
class CAcUiLineWeightComboBox : public CComboBox {
    DECLARE_DYNAMIC(CAcUiLineWeightComboBox)
public:
    // -1 when the lineweight is not listed.
    int FindItemByLineWeight(int lineWeight) const;
    // The lineweight of the selected item; ByLayer (-1) without a selection, as the editor's
    // lists answer.
    int GetCurrentItemLineWeight() const;

protected:
    void PreSubclassWindow() override;
};

// The linetypes of the working drawing, by name, in the order of its linetype table.
class CAcUiLineTypeComboBox : public CComboBox {
    DECLARE_DYNAMIC(CAcUiLineTypeComboBox)
public:
    void Refill();

protected:
    void PreSubclassWindow() override;
};

// A push button showing the bitmap resource that its window text names.
class CAdUiBitmapButton : public CButton {
    DECLARE_DYNAMIC(CAdUiBitmapButton)
public:
    ~CAdUiBitmapButton() override;
    // Loads the bitmap named by the button's text from the resource module; false without one.
    BOOL AutoLoad();

private:
    HBITMAP m_bitmap = nullptr;
};
