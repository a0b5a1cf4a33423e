/*
 * Keeps the program's resources as constant tables and answers lookups by identifier; every lookup
 * ignores the instance and answers null (0 for strings) for an identifier it does not know. The
 * icons are drawn by ProgramIcons on the first LoadIcon call and kept for the life of the process.
 */
#include "winhost/Resources.h"

#include <cstring>

#include "winhost/ProgramIcons.h"

namespace {

struct StringResource {
  int id;
  const char* text;
};
// IDS_APP_TITLE and IDD_ABOUTBOX share 103 without clashing, since strings and dialogs are looked
// up separately.
constexpr StringResource kStrings[] = {
    {IDS_APP_TITLE, "HulmWin"},
    {IDC_HULMWIN, "HULMWIN"},
};

constexpr MenuItem kFileItems[] = {{"E&xit", IDM_EXIT}};
constexpr MenuItem kHelpItems[] = {{"&About ...", IDM_ABOUT}};
// Each count must match its item array.
constexpr MenuPopup kPopups[] = {
    {"&File", kFileItems, 1},
    {"&Help", kHelpItems, 1},
};
constexpr MenuTemplate kMenu = {kPopups, 2};

// Alt with '?' or '/' opens the About box.
constexpr Accelerator kAccelerators[] = {
    {true, '?', IDM_ABOUT},
    {true, '/', IDM_ABOUT},
};
constexpr AcceleratorTable kAcceleratorTable = {kAccelerators, 2};

constexpr DialogControl kAboutControls[] = {
    {ControlKind::Icon, nullptr, IDI_HULMWIN, 11, 17, 20, 20},
    {ControlKind::Text, "HulmWin Version 1.0", -1, 40, 10, 119, 8},
    {ControlKind::Text, "Made by the Hulm developers", -1, 40, 25, 119, 8},
    {ControlKind::DefaultButton, "OK", IDOK, 173, 7, 50, 14},
};
// 230 by 75 dialog units in 8-point System, with the four controls above.
constexpr DialogTemplate kAboutBox = {"About", "System", 8, 230, 75, kAboutControls, 4};

}  // namespace

int LoadString(HINSTANCE, int id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // An unknown identifier leaves an empty string.
  buffer[0] = '\0';
  for (const StringResource& s : kStrings) {
    if (s.id != id) continue;
    // Cut to size - 1 characters: size 5 turns "HulmWin" into "Hulm" and answers 4.
    std::strncpy(buffer, s.text, static_cast<std::size_t>(size) - 1);
    buffer[size - 1] = '\0';
    return static_cast<int>(std::strlen(buffer));
  }
  return 0;
}

const MenuTemplate* LoadMenu(HINSTANCE, int id) { return id == IDC_HULMWIN ? &kMenu : nullptr; }

const AcceleratorTable* LoadAccelerators(HINSTANCE, int id) {
  return id == IDC_HULMWIN ? &kAcceleratorTable : nullptr;
}

const DialogTemplate* LoadDialog(HINSTANCE, int id) {
  return id == IDD_ABOUTBOX ? &kAboutBox : nullptr;
}

const IconGroup* LoadIcon(HINSTANCE, int id) {
  // Built once, on first use, and shared by every later call.
  static const IconGroup large = MakeProgramIcon(false);
  static const IconGroup small = MakeProgramIcon(true);
  if (id == IDI_HULMWIN) return &large;
  if (id == IDI_SMALL) return &small;
  return nullptr;
}
