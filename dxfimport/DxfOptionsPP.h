// DxfOptionsPP: the import sheet's options page: the drawing's and the import's units and the
// clean-up choices of the conversion.
#pragma once

#include "afx/PropertySheet.h"
#include "kscore/AString.h"

#include <string>

class CComboBox;

class DxfOptionsPP : public CPropertyPage
{
public:
    DxfOptionsPP();

    // The drawing's unit name, shown in the drawing units field.
    void SetDrawingUnits(const AString& name);
    // Whether the sheet-body box and the import-method group are hidden.
    void SetHideImportMethod(bool hide);
    // The unit chosen in the list; the host's default length unit while none was chosen, and
    // "unknown" when the host has none.
    AString GetImportUnits() const;

    const std::string& GetDrawingUnits() const { return m_DrawingUnits; }
    int GetUnionOverlapping() const { return m_Union; }
    int GetAutoDetectClosed() const { return m_AutoDetectClosed; }
    int GetSelfStitch() const { return m_SelfStitch; }
    int GetDefeature() const { return m_Defeature; }
    double GetDefeatureDistance() const { return m_DefeatureDistance; }
    int GetRoundCoordinates() const { return m_Round; }
    int GetRoundDigits() const { return static_cast<int>(m_RoundDigits); }
    int GetFilledPolygons() const { return m_FilledPolygons; }
    int GetSheetBodies() const { return m_SheetBodies; }
    bool GetHideImportMethod() const { return m_HideImportMethod; }
    // The index of the checked import-method radio button (0 Script, 1 Acis, -1 none).
    int GetImportMethod() const { return m_ImportMethod; }

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Enables `field` when `box` is checked after the controls' data was taken.
    void EnableByCheckBox(int box, int field);

    CComboBox* m_ImportUnitsList = nullptr;
    std::string m_DrawingUnits;
    std::string m_ImportUnits; // the list's text, kept when the user chooses
    int m_Union = 0;
    int m_AutoDetectClosed = 1;
    int m_SelfStitch = 1;
    int m_Defeature = 0;
    double m_DefeatureDistance = 0.0;
    int m_Round = 0;
    unsigned m_RoundDigits = 4;
    int m_FilledPolygons = 0;
    int m_SheetBodies = 0;
    int m_ImportMethod = 1;
    bool m_HideImportMethod = true;
};
