// CDialog: a window built from a dialog template, with data exchange and a modal run through
// the front end.
#pragma once

#include "afx/DialogTemplate.h"
#include "afx/Wnd.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CButton;
class CDataExchange;

class CDialog : public CWnd
{
public:
    // The template is looked up now, through the current module state.
    explicit CDialog(int templateId, CWnd* parent = nullptr);
    // A dialog from a template built in memory.
    explicit CDialog(DialogTemplate dialogTemplate, CWnd* parent = nullptr);
    ~CDialog() override;

    // Builds the controls, initialises the dialog and runs the front end's modal loop until
    // the dialog ends. IDOK or IDCANCEL (or EndDialog's value); -1 when the dialog cannot be
    // built or no front end is installed. The controls stay readable afterwards, until the
    // dialog runs again.
    virtual int DoModal();
    void EndDialog(int result);
    bool IsEnded() const { return m_Ended; }

    // Moves data between the members and the controls: into the members (and validated)
    // when saving. False when a value failed; its message has then been shown.
    bool UpdateData(bool saveAndValidate = true);

    CWnd* GetDlgItem(int id) const;
    const std::vector<std::unique_ptr<CWnd>>& GetControls() const { return m_Controls; }
    // The control a user reaches by id while the dialog runs; a property sheet's are its own
    // buttons and the controls of its active page.
    virtual CWnd* FindUserControl(int id) const { return GetDlgItem(id); }

    bool HasTemplate() const { return m_Template.has_value(); }
    const std::optional<DialogTemplate>& GetTemplate() const { return m_Template; }
    // Whether the controls have been built.
    bool IsCreated() const { return m_Created; }

    // Checks `button` and unchecks the other radio buttons of its group.
    void CheckRadioInGroup(const CButton& button);
    // The radio buttons of the group that starts at `firstId`, in template order.
    std::vector<CButton*> GetRadioGroup(int firstId) const;

    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // The standard buttons go to OnOK and OnCancel.
    bool OnCommand(int id, int code) override;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    // Builds the controls of the template; false when there is no template or a control's
    // class is unknown.
    virtual bool CreateControls();
    void AddControl(std::unique_ptr<CWnd> control);
    void DestroyControls();
    // Builds the controls unless that was done, and runs OnInitDialog the first time.
    bool Create();

private:
    std::optional<DialogTemplate> m_Template;
    std::vector<std::unique_ptr<CWnd>> m_Controls;
    bool m_Created = false;
    bool m_Ended = false;
    int m_Result = 0;
};

// Controls of other components (a CONTROL statement's class): their factories by class name.
using ControlFactory = std::unique_ptr<CWnd> (*)();
void AfxRegisterControlClass(const std::string& className, ControlFactory factory);
