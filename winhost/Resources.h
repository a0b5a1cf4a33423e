#pragma once
// The program's resources: string table, menu, accelerators, the About dialog and the icon groups,
// kept as data and looked up by identifier as the program's code expects.
#include <cstdint>
#include <vector>

using HINSTANCE = void*;

constexpr int IDS_APP_TITLE = 103;
constexpr int IDC_HULMWIN = 109;   // class name string, menu and accelerator table
constexpr int IDD_ABOUTBOX = 103;
constexpr int IDM_ABOUT = 104;
constexpr int IDM_EXIT = 105;
constexpr int IDI_HULMWIN = 107;   // large program icon
constexpr int IDI_SMALL = 108;     // small program icon
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

struct MenuItem {
  const char* text;  // "&" marks the mnemonic letter
  int command;
};
struct MenuPopup {
  const char* text;
  const MenuItem* items;
  int count;
};
struct MenuTemplate {
  const MenuPopup* popups;
  int count;
};

struct Accelerator {
  bool alt;
  char key;  // the character typed
  int command;
};
struct AcceleratorTable {
  const Accelerator* entries;
  int count;
};

enum class ControlKind { Icon, Text, DefaultButton };
struct DialogControl {
  ControlKind kind;
  const char* text;  // text, or unused for an icon
  int id;            // command of a button; icon group of an icon
  int x, y, width, height;  // dialog units
};
struct DialogTemplate {
  const char* title;
  const char* font;
  int pointSize;
  int width, height;  // dialog units
  const DialogControl* controls;
  int count;
};

// One picture of an icon: size by size pixels, 0xAARRGGBB, rows from the top.
struct IconImage {
  int size = 0;
  std::vector<std::uint32_t> pixels;
};
struct IconGroup {
  std::vector<IconImage> images;  // largest first
};

// Copies the string into the buffer (cut to fit, terminated); answers its length, 0 when unknown.
int LoadString(HINSTANCE instance, int id, char* buffer, int size);
const MenuTemplate* LoadMenu(HINSTANCE instance, int id);
const AcceleratorTable* LoadAccelerators(HINSTANCE instance, int id);
const DialogTemplate* LoadDialog(HINSTANCE instance, int id);
const IconGroup* LoadIcon(HINSTANCE instance, int id);
