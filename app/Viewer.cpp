// The art viewer (being built).
#include "app/Viewer.h"

void ViewArtFile(const ShortString& name, const ShortString& title) {
  (void)name;
  (void)title;
}
