// Machine profiles: LUMIVOX_MACHINE's key=value pairs, and what each display answers.
#include <sstream>

#include "platform/pc/MessageText.h"
#include "platform/pc/Pc.h"

namespace {

// Names must match exactly, case included. Display and DisplayCode are set together, and a value
// that is refused leaves both as they were, because nothing is stored until the whole value has
// been read.
bool ParseDisplay(const std::string& v, MachineProfile& p) {
  struct Entry {
    const char* Name;
    DisplayKind Kind;
    uint8_t Code;
  };
  static const Entry kDisplays[] = {
      {"vga", DisplayKind::Vga, 0x08},          {"vga-mono", DisplayKind::VgaMono, 0x07},
      {"mcga", DisplayKind::Mcga, 0x0C},        {"ega", DisplayKind::Ega, 0x04},
      {"ega-mono", DisplayKind::EgaMono, 0x05}, {"cga", DisplayKind::Cga, 0x02},
      {"mda", DisplayKind::Mda, 0x01},          {"hercules", DisplayKind::Hercules, 0x01}};
  for (const Entry& e : kDisplays) {
    if (v == e.Name) {
      p.Display = e.Kind;
      p.DisplayCode = e.Code;
      return true;
    }
  }
  // A raw code is "dcc-" and exactly two hex digits of either case: "dcc-0B" gives 0 * 16 + 11 =
  // 0x0B, while "dcc-B" is too short and is refused.
  if (v.size() == 6 && v.compare(0, 4, "dcc-") == 0) {
    unsigned code = 0;
    for (char c : v.substr(4)) {
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) return false;
      code = code * 16 + static_cast<unsigned>(d);
    }
    p.Display = DisplayKind::Dcc;
    p.DisplayCode = static_cast<uint8_t>(code);
    return true;
  }
  return false;
}

}  // namespace

// Items take effect from left to right, so a repeated key's last value wins and a key not named
// keeps what the caller put in the profile. A failure does not undo earlier items:
// "cpu=386,display=x" returns false with Cpu already I386.
bool ParseMachineProfile(const std::string& text, MachineProfile& profile, std::string& error) {
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    // Empty text, doubled commas and a trailing comma are accepted.
    if (item.empty()) continue;
    // The split is at the first '=', and spaces are kept. An item without '=' is all key with an
    // empty value, so a bare "cpu" ends as a bad value, not as an unknown key.
    size_t eq = item.find('=');
    std::string key = item.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
    bool ok = false;
    if (key == "display") {
      ok = ParseDisplay(value, profile);
    } else if (key == "cpu") {
      static const std::pair<const char*, CpuKind> kCpus[] = {
          {"v20", CpuKind::V20},  {"8086", CpuKind::I8086}, {"186", CpuKind::I186},
          {"286", CpuKind::I286}, {"386", CpuKind::I386},   {"486", CpuKind::I486}};
      for (auto& [name, kind] : kCpus) {
        if (value == name) profile.Cpu = kind, ok = true;
      }
    } else if (key == "numlock") {
      // The comma joins both assignments under the if; any other word leaves ok false.
      if (value == "on" || value == "off") profile.NumLock = value == "on", ok = true;
    } else if (key == "soundcard") {
      static const std::pair<const char*, SoundCardKind> kCards[] = {
          {"sb16", SoundCardKind::Sb16},   {"sbpro", SoundCardKind::SbPro},
          {"sb", SoundCardKind::Sb},       {"gus", SoundCardKind::Gus},
          {"pas16", SoundCardKind::Pas16}, {"none", SoundCardKind::None}};
      for (auto& [name, kind] : kCards) {
        if (value == name) profile.SoundCard = kind, ok = true;
      }
    } else {
      error = "LUMIVOX_MACHINE: unknown key " + QuotedForMessage(key);
      return false;
    }
    if (!ok) {
      error = "LUMIVOX_MACHINE: bad value " + QuotedForMessage(value) + " for " + key;
      return false;
    }
  }
  return true;
}

// Ega, Cga, Mda and Hercules have a DisplayCode from the table too, but give false here.
bool AnswersDisplayCombination(const MachineProfile& p) {
  return p.Display == DisplayKind::Vga || p.Display == DisplayKind::VgaMono ||
         p.Display == DisplayKind::Mcga || p.Display == DisplayKind::Dcc;
}

// Dcc counts whatever its code, even "dcc-01"; Mcga does not.
bool HasEgaBios(const MachineProfile& p) {
  return p.Display == DisplayKind::Vga || p.Display == DisplayKind::VgaMono ||
         p.Display == DisplayKind::Ega || p.Display == DisplayKind::EgaMono ||
         p.Display == DisplayKind::Dcc;
}

// A Dcc profile is judged by its code, so "dcc-07" is monochrome and "dcc-08" is not; the others
// are judged by kind.
bool IsMonochromeProfile(const MachineProfile& p) {
  if (p.Display == DisplayKind::Dcc) {
    // The codes that name a monochrome display: MDA, EGA, VGA analog and MCGA analog.
    uint8_t c = p.DisplayCode;
    return c == 0x01 || c == 0x05 || c == 0x07 || c == 0x0B;
  }
  return p.Display == DisplayKind::VgaMono || p.Display == DisplayKind::EgaMono ||
         p.Display == DisplayKind::Mda || p.Display == DisplayKind::Hercules;
}
