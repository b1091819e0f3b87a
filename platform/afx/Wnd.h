// CWnd: what every window of the framework shares (controls, pages, dialogs, sheets), and the
// framework's command, notification and style constants.
#pragma once

#include <string>
#include <string_view>

// Command ids of the standard buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDHELP = 9;
inline constexpr int ID_APPLY_NOW = 0x3021;
// The id of labels that nobody addresses.
inline constexpr int IDC_STATIC = -1;

// Notification codes a control sends its dialog with its id.
inline constexpr int BN_CLICKED = 0;
inline constexpr int CBN_SELCHANGE = 1;
inline constexpr int EN_CHANGE = 0x300;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

// Check states of buttons.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

// Answers of list boxes and combo boxes that find nothing.
inline constexpr int CB_ERR = -1;

// A rectangle in dialog units: a quarter of a character's width across, an eighth of its
// height down.
struct CRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

class CWnd
{
public:
    CWnd() = default;
    virtual ~CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    int GetDlgCtrlID() const { return m_Id; }
    CWnd* GetParent() const { return m_Parent; }

    // The caption of a window, the text of an edit, the selected text of a list.
    virtual void SetWindowText(std::string_view text) { m_Text = text; }
    virtual std::string GetWindowText() const { return m_Text; }

    void EnableWindow(bool enable = true) { m_Enabled = enable; }
    bool IsWindowEnabled() const { return m_Enabled; }
    void ShowWindow(int command) { m_Visible = command != SW_HIDE; }
    bool IsWindowVisible() const { return m_Visible; }

    const CRect& GetWindowRect() const { return m_Rect; }

    // Asks for the keyboard focus; the front end moves it there when it next draws.
    void SetFocus();
    // The window whose focus was asked for last among this window's descendants, or null.
    CWnd* GetFocusRequest() const { return m_FocusRequest; }
    void ClearFocusRequest() { m_FocusRequest = nullptr; }

    // A child's notification (BN_CLICKED, CBN_SELCHANGE, ...); whether it was handled.
    virtual bool OnCommand(int id, int code);
    // A child control's event with its two arguments (a grid's row and column).
    virtual void OnControlEvent(int id, int event, long first, long second);

    // The initialisation text that the dialog's template holds for this control; false when
    // the control cannot use it.
    virtual bool SetInitData(std::string_view data);

    void Attach(CWnd* parent, int id, const CRect& rect);

protected:
    // Tells the parent, if any, with this window's id.
    void Notify(int code);
    void FireEvent(int event, long first, long second);

private:
    int m_Id = 0;
    CWnd* m_Parent = nullptr;
    std::string m_Text;
    bool m_Enabled = true;
    bool m_Visible = true;
    CRect m_Rect;
    CWnd* m_FocusRequest = nullptr;
};
