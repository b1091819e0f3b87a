// Test driver: shows the import sheet on the terminal for the layers named on the command
// line and writes what the user chose into a file, so that a test can play keys into it.
//
// Usage: sheet_driver RESULT_FILE LAYER...
// A layer named "-Name" is listed unticked. Names are taken as the drawing's 8-bit text.
#include "../FakeHost.h"
#include "afx/TerminalFrontEnd.h"
#include "dxfimport/AcadModel.h"
#include "dxfimport/DxfImportPropSheet.h"
#include "kscore/Units.h"
#include "ksframe/LayerPicker.h"

#include <fstream>
#include <iostream>

namespace
{
// A target whose layer picker is the host's dialog over the design's layers.
class PickingTarget : public kstest::FakeTarget
{
public:
    explicit PickingTarget(std::vector<AString> layers) : m_Layers(std::move(layers)) {}
    IDXFLayerPicker* PickLayer(int mode) override
    {
        m_PickModes.push_back(mode);
        CLayerPickerDlg picker(m_Layers);
        if (picker.DoModal() != IDOK)
            return nullptr;
        m_Picker.m_Name = picker.GetName();
        return &m_Picker;
    }

private:
    std::vector<AString> m_Layers;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: sheet_driver RESULT_FILE LAYER...\n";
        return 2;
    }
    for (const char* unit : {"millimeters", "inches", "meters"})
        Units::DefineUnit(UnitDefinition(unit, Units::k_LengthType, 1.0));
    Units::SetDefaultUnit(Units::k_LengthType, "millimeters");
    kstest::FakeLayers layers;
    layers.m_Names = {AString("Top"), AString("Bottom")};
    PickingTarget target(layers.m_Names);
    AcadModel drawing(nullptr, KS_KIT_DIR);
    CTerminalFrontEnd terminal;
    AfxSetFrontEnd(&terminal);

    DxfImportPropSheet sheet(&layers, &target, &drawing);
    for (int i = 2; i < argc; ++i)
    {
        const std::string name = argv[i];
        const bool unticked = name.front() == '-';
        sheet.AddLayer(AString(unticked ? name.substr(1) : name), !unticked, 0, true);
    }
    const int result = sheet.DoModal();
    AfxSetFrontEnd(nullptr);

    std::ofstream out(argv[1]);
    out << "result " << result << "\n";
    out << "units " << sheet.GetImportUnits().ToUtf8() << "\n";
    for (const auto& [key, record] : sheet.GetLayerSelection())
        out << "layer " << record.GetSource().ToUtf8() << " import " << record.GetImport()
            << " dest " << record.GetDest().ToUtf8() << " paint " << record.GetPaint() << "\n";
    return 0;
}
