// The selection menu: the backdrop, the 14 rows of descriptions in the menu window, the key
// actions on MenuPosition, and the way into the viewer and back.
#include "app/Menu.h"

#include <algorithm>

#include "app/BuiltinArt.h"
#include "app/Catalog.h"
#include "app/ScreenLayout.h"
#include "app/Viewer.h"
#include "console/TextConsole.h"
#include "gfx/Palette.h"
#include "machine/CursorShape.h"

MenuPositionRecord MenuPosition;

namespace {

constexpr TextRectangle kMenuWindow = kScreenLayout.MenuWindow;
constexpr int16_t kMenuRows = kMenuWindow.Rows();
constexpr uint8_t kHighlightColour = 15;  // white
constexpr uint8_t kRowColour = 8;         // dark grey

void ShowMenuScreen() {
  BlackPalette();
  UseStartupPalette();
  DrawMenuBackdrop();
  SetTextWindow(kMenuWindow.Left, kMenuWindow.Top, kMenuWindow.Right, kMenuWindow.Bottom);
  SetBackground(0);
  HideCursor();
  FlushKeyboard();
  FadeIn();
  FlushKeyboard();
}

// The rows from top to bottom; a description shorter than 29 characters is centred on the
// window's middle by leading blanks, a longer one is written whole and wraps. No line end
// follows the last row, so a line end never scrolls the window.
void DrawMenuRows() {
  const MenuPositionRecord& m = MenuPosition;
  for (int16_t i = m.Top; i <= m.Bottom; ++i) {
    SetForeground(i == m.Selected ? kHighlightColour : kRowColour);
    if (i > ArtCatalog.Count) continue;
    const ShortString& description = *ArtCatalog.Descriptions[i];
    int n = description.Length;
    if (n <= 28) ConsoleWrite(std::string_view("               ", 15 - n / 2));
    ConsoleWrite(View(description));
    if (i < m.Bottom) ConsoleWrite("\r\n");
  }
}

void OpenSelectedEntry() {
  FadeOut();
  UseStartupPalette();
  HideCursor();
  SetTextWindow(1, 1, 80, 25);
  int16_t selected = MenuPosition.Selected;
  ViewArtFile(ArtCatalog.Names[selected], *ArtCatalog.Descriptions[selected]);
  SetTextWindow(1, 1, 80, 25);
  ClearWindow();
}

}  // namespace

void MoveMenuPosition(uint8_t key, int16_t count) {
  MenuPositionRecord& m = MenuPosition;
  switch (key) {
    case kKeyUp:
      if (m.Selected >= 2) {
        if (m.Selected == m.Top) {
          --m.Top;
          --m.Bottom;
        }
        --m.Selected;
      }
      break;
    case kKeyDown:
      if (m.Selected < count) {
        if (m.Selected == m.Bottom) {
          ++m.Top;
          ++m.Bottom;
        }
        ++m.Selected;
      }
      break;
    case kKeyPageUp:
      if (m.Top - kMenuRows >= 1) {
        m.Top -= kMenuRows;
        m.Bottom -= kMenuRows;
        m.Selected -= kMenuRows;
      } else {
        m = {1, kMenuRows, 1};
      }
      break;
    case kKeyPageDown:
      if (m.Bottom + kMenuRows <= count) {
        m.Top += kMenuRows;
        m.Bottom += kMenuRows;
        m.Selected += kMenuRows;
      } else {
        m.Top = static_cast<int16_t>(std::max(1, count - (kMenuRows - 1)));
        m.Bottom = static_cast<int16_t>(m.Top + kMenuRows - 1);
        m.Selected = count;
      }
      break;
    default:
      break;
  }
}

void RunMenu() {
  for (;;) {
    ShowMenuScreen();
    for (;;) {
      DrawMenuRows();
      uint8_t key = ReadNavigationKey();
      // Esc acts before the clearing: the rows stay visible while the closing fades out.
      if (key == kKeyEsc) return;
      MoveMenuPosition(key, ArtCatalog.Count);
      ClearWindow();
      // With nothing in the catalogue there is nothing to open: Enter is an ordinary key.
      if (key == kKeyEnter && ArtCatalog.Count > 0) break;
    }
    OpenSelectedEntry();
  }
}
