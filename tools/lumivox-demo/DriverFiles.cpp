// Driver files: "LUMIVOX SOUND DRIVER 1", then the family the driver drives, CR LF ends.
#include "tools/lumivox-demo/DriverFiles.h"

#include <fstream>

bool WriteDriverFiles(const std::string& dir, std::string& error) {
  static const char* const kDrivers[][2] = {{"Vokgus.drv", "gus"},
                                            {"vokpas16.drv", "pas16"},
                                            {"VokSb16.drv", "sb16"},
                                            {"VokSBPRO.Drv", "sbpro"},
                                            {"voksb10.drv", "sb"}};
  for (const auto& d : kDrivers) {
    std::string path = dir + "/" + d[0];
    std::ofstream out(path, std::ios::binary);
    out << "LUMIVOX SOUND DRIVER 1\r\n" << d[1] << "\r\n";
    if (!out) {
      error = "cannot write " + path;
      return false;
    }
  }
  return true;
}
