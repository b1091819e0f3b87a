// CLayerPickerDlg: the host's layer picker, a modal dialog offering the design's layers and
// taking a new layer name typed in.
#pragma once

#include "afx/Dialog.h"
#include "kscore/AString.h"

#include <vector>

class CLayerPickerDlg : public CDialog
{
public:
    static constexpr int k_LayerNameId = 1001;
    static constexpr const char* k_Caption = "Pick Layer";
    static constexpr const char* k_NoNameMessage = "Enter a layer name.";

    explicit CLayerPickerDlg(std::vector<AString> layerNames, CWnd* parent = nullptr);

    // The layer chosen or typed, after OK.
    AString GetName() const;

    bool OnInitDialog() override;
    // An empty name keeps the picker open.
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    std::vector<AString> m_LayerNames;
    std::string m_Name;
};
