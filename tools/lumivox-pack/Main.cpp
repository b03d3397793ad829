// lumivox-pack SOURCE DEST: makes a Lumivox collection of a folder (walked into its subfolders),
// an archive (a pack as released, archives inside it opened) or a single file of art. Every art
// file goes through the art engine and the reflow into a collection file the viewer shows as the
// artist drew it; the pack's largest module that plays becomes the collection's music and its
// first picture that converts the opening picture; the other data files (and the music and the
// picture a pack lacks) are copied from the installed demo collection. SOURCE is never changed
// and nothing in DEST is ever overwritten: the collection is built in a temporary folder beside
// DEST and moved into place only when it is complete.
//
// The run is a row of passes, each in a file of its own: the options and the places they name
// (PackOptions), the source's files collected (PackContents), the music and picture chosen
// (PackMedia), the collection built and moved into place (PackBuild, Staging), the listing
// (PackListing).
#include <cstdio>

#include "tools/lumivox-pack/PackBuild.h"
#include "tools/lumivox-pack/PackListing.h"
#include "tools/lumivox-pack/Staging.h"
#include "tools/terminal-text/TerminalText.h"

int main(int argc, char** argv) {
  ReadTerminalEncoding();
  RemoveStagingOnSignals();
  PackOptions options;
  if (int code = ReadOptions(argc, argv, options); code >= 0) return code;
  PackPlaces places;
  if (!CheckPlaces(options, places)) return 1;

  PackContents pack;
  std::string error;
  const std::string picture = options.NoPicture ? std::string() : options.WantedPicture;
  if (!CollectPack(options.Source, {options.WantedMusic, picture}, pack, error)) {
    std::fprintf(stderr, "lumivox-pack: cannot read %s: %s\n", places.SourceShown.c_str(),
                 EscapedName(error).c_str());
    return 1;
  }
  MediaChoice media;
  if (!ChooseMedia(pack, options, media)) return 1;
  ConversionReport report;
  if (!BuildCollection(options, places, pack, media, report)) return 1;

  std::fputs(PackListing(report, pack, media, {places.DestShown, options.NoPicture}).c_str(),
             stdout);
  return SomeEntryUnreadable(report) ? 1 : 0;
}
