// Dialog data exchange and validation: DDX_* move a value between a member and a control,
// DDV_* check a value just read. A failed exchange shows the framework's message, puts the
// focus on the control and marks the exchange failed; the exchanges after it do nothing.
#pragma once

#include <string>

class CDialog;
class CWnd;

class CDataExchange
{
public:
    CDataExchange(CDialog* dialog, bool saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate)
    {
    }

    // The control of `id`, remembered as the one the next validation is about; null (and the
    // exchange failed) when the dialog has none.
    CWnd* PrepareCtrl(int id);
    // Shows `message`, focuses the last prepared control and marks the exchange failed.
    void Fail(const std::string& message);
    bool HasFailed() const { return m_Failed; }

    CDialog* m_pDlgWnd;
    bool m_bSaveAndValidate; // true: from the controls into the members
private:
    int m_LastControl = 0;
    bool m_Failed = false;
};

// The control of `id` as a T; null and the exchange failed when it is missing or of another
// kind.
CWnd* AfxExchangeControl(CDataExchange* pDX, int id);
template <class T> void DDX_Control(CDataExchange* pDX, int id, T*& control)
{
    if (CWnd* found = AfxExchangeControl(pDX, id))
    {
        control = dynamic_cast<T*>(found);
        if (!control)
            pDX->Fail(std::string());
    }
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value);
// Numbers: written with up to 15 significant digits; reading text that is no number fails.
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Text(CDataExchange* pDX, int id, unsigned& value);
// A check box: BST_UNCHECKED or BST_CHECKED.
void DDX_Check(CDataExchange* pDX, int id, int& value);
// A group of radio buttons from its first: the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange* pDX, int firstId, int& value);
// A combo box's text: reading gives the selected item's text; writing selects the item of
// that text, when the list has it.
void DDX_CBString(CDataExchange* pDX, int id, std::string& value);

// Range checks, when reading: a value outside [min, max] fails with the range message.
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double min, double max);
void DDV_MinMaxUInt(CDataExchange* pDX, unsigned value, unsigned min, unsigned max);

// The framework's messages of a failed exchange.
std::string AfxRangeMessage(const std::string& min, const std::string& max);
inline constexpr const char* k_AfxNumberMessage = "Enter a number.";
inline constexpr const char* k_AfxUnsignedMessage = "Enter a positive whole number.";

// A double as DDX_Text writes it.
std::string AfxFormatDouble(double value);
