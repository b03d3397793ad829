// The five driver files of a collection, in the order the music start-up tries them, each
// written in the sound kit's own format.
#include "tools/lumivox-demo/DriverFiles.h"

#include "platform/pc/DriverFile.h"

bool WriteDriverFiles(const std::string& dir, std::string& error) {
  static const char* const kDrivers[][2] = {{"Vokgus.drv", "gus"},
                                            {"vokpas16.drv", "pas16"},
                                            {"VokSb16.drv", "sb16"},
                                            {"VokSBPRO.Drv", "sbpro"},
                                            {"voksb10.drv", "sb"}};
  for (const auto& d : kDrivers) {
    if (!WriteDriverFile(d[1], dir + "/" + d[0], error)) return false;
  }
  return true;
}
