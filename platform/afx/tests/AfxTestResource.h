// Resource ids of the framework's tests.
#pragma once

// Ids that the dialog tests use by name in code and as plain digits in scripts, so renumbering one
// means changing the scripts too.
#define IDD_TEST_FORM 300
#define IDD_TEST_SECOND 301
#define IDD_TEST_UNKNOWN_CLASS 302
#define IDC_NAME 1001
#define IDC_SHOWN_ONLY 1002
#define IDC_DISTANCE 1003
#define IDC_DIGITS 1004
#define IDC_FLAG 1005
#define IDC_LIST 1006
#define IDC_FIRST_RADIO 1007
#define IDC_SECOND_RADIO 1008
#define IDC_THIRD_RADIO 1009
#define IDC_OFF 1010
#define IDC_HIDDEN 1011
#define IDC_TABLE 1012
#define IDC_PICK 1013
