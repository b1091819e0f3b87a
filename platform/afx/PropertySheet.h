// Property sheets: a modal window of tabbed pages with the sheet's own buttons.
#pragma once

#include "afx/Dialog.h"

#include <string>
#include <vector>

// Page flags.
inline constexpr unsigned PSP_HASHELP = 0x20;
// Sheet flags.
inline constexpr unsigned PSH_NOAPPLYNOW = 0x80;
inline constexpr unsigned PSH_HASHELP = 0x200;

struct PROPSHEETPAGE
{
    unsigned dwFlags = PSP_HASHELP;
};

struct PROPSHEETHEADER
{
    unsigned dwFlags = PSH_HASHELP;
};

class CPropertySheet;

// A page on its dialog template; its caption is the template's. The page builds its controls
// when it is first activated.
class CPropertyPage : public CDialog
{
public:
    explicit CPropertyPage(int templateId);

    CPropertySheet* GetSheet() const;
    std::string GetCaption() const { return GetWindowText(); }

    // Activation: OnSetActive when the page is shown; OnKillActive before another is shown
    // or the sheet takes OK, which moves the data into the members: false keeps the page.
    virtual bool OnSetActive();
    virtual bool OnKillActive();
    // The sheet ends: every built page is told.
    void OnOK() override;
    void OnCancel() override;

    PROPSHEETPAGE m_psp;

private:
    friend class CPropertySheet;
};

class CPropertySheet : public CDialog
{
public:
    explicit CPropertySheet(const std::string& caption, CWnd* parent = nullptr, int selectPage = 0);

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return m_Active; }
    CPropertyPage* GetActivePage() const { return GetPage(m_Active); }
    // Shows the page, building it the first time; false when the page shown now refuses to
    // go or the page cannot be built.
    bool SetActivePage(int index);

    // Every page is built anew on each run.
    int DoModal() override;
    // Activates the first page.
    bool OnInitDialog() override;
    // OK: the active page lets go, every built page is told, the sheet ends with IDOK.
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id, int code) override;
    CWnd* FindUserControl(int id) const override;

    PROPSHEETHEADER m_psh;

protected:
    // The sheet's buttons: OK, Cancel, then Apply and Help as the flags ask.
    bool CreateControls() override;

private:
    void UpdateHelpButton();

    std::vector<CPropertyPage*> m_Pages; // not owned
    int m_StartPage;
    int m_Active = -1;
};
