// Choosing the collection's music and opening picture.
#include "tools/lumivox-pack/PackMedia.h"

#include <cstdio>
#include <filesystem>

#include "media/ModuleChoice.h"
#include "media/PackFile.h"
#include "media/Picture.h"
#include "tools/terminal-text/TerminalText.h"

namespace fs = std::filesystem;

namespace {

// The file named by --music or --picture when the pack holds none of that name: a path.
bool ReadNamedFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::vector<PackEntry> one;
  std::vector<SkippedSource> none;
  std::string text;
  std::error_code ec;
  // A folder has to be stopped here, since CollectSourceEntries would accept it and walk it into
  // many entries.
  if (!fs::is_regular_file(path, ec)) {
    error = "neither in the pack nor a file";
    return false;
  }
  // The file goes through the same reader as the pack's entries, so a path of more than
  // kLargestSourceFile bytes is refused with that reader's reason.
  if (!CollectSourceEntries(path, one, none, error) || one.empty() || !one[0].Read(text, error)) {
    return false;
  }
  bytes.assign(text.begin(), text.end());
  return true;
}

}  // namespace

bool ChooseMedia(const PackContents& pack, const PackOptions& options, MediaChoice& choice) {
  // The choices look at the held bytes where they are.
  std::vector<PackFile> media;
  // One PackFile per entry in the same order, so an index returned by the choosers is also an
  // index into pack.Media. Held is dereferenced for each entry and must be set.
  for (const PackEntry& m : pack.Media) media.push_back({m.Name, m.Held->data(), m.Held->size()});
  std::vector<std::string> refusedMusic, refusedPictures;
  const std::string& wantedMusic = options.WantedMusic;
  const std::string& wantedPicture = options.WantedPicture;
  ChosenMedia &music = choice.Music, &picture = choice.Picture;
  int chosenMusic = ChooseModule(media, wantedMusic, refusedMusic);
  if (chosenMusic >= 0) {
    const PackEntry& m = pack.Media[static_cast<size_t>(chosenMusic)];
    // The bytes are copied, so the choice does not depend on how long the pack holds them.
    music = {m.Name, std::vector<uint8_t>(m.Held->begin(), m.Held->end()), true};
  } else if (!wantedMusic.empty()) {
    std::string reason;
    // The pack comes first: any refusal from it ends the attempt before the disk is tried, and
    // since reason is still empty then, the first refusal supplies it.
    if (!refusedMusic.empty() || !ReadNamedFile(wantedMusic, music.Bytes, reason) ||
        !ModulePlays(music.Bytes.data(), music.Bytes.size(), reason)) {
      if (!refusedMusic.empty()) reason = refusedMusic.front();
      std::fprintf(stderr, "lumivox-pack: --music %s: %s\n", EscapedName(wantedMusic).c_str(),
                   EscapedName(reason).c_str());
      return false;
    }
    // InPack stays false, which makes the listing print this path on a line of its own.
    music.Source = wantedMusic;
  }
  if (!options.NoPicture) {
    int chosenPicture = ChoosePicture(media, wantedPicture, picture.Bytes, refusedPictures);
    if (chosenPicture >= 0) {
      picture.Source = pack.Media[static_cast<size_t>(chosenPicture)].Name;
      picture.InPack = true;
    } else if (!wantedPicture.empty()) {
      std::string reason;
      std::vector<uint8_t> bytes;
      // The raw file needs its own buffer because picture.Bytes receives the converted picture.
      if (!refusedPictures.empty() || !ReadNamedFile(wantedPicture, bytes, reason) ||
          !ConvertPicture(bytes.data(), bytes.size(), picture.Bytes, reason)) {
        if (!refusedPictures.empty()) reason = refusedPictures.front();
        std::fprintf(stderr, "lumivox-pack: --picture %s: %s\n", EscapedName(wantedPicture).c_str(),
                     EscapedName(reason).c_str());
        return false;
      }
      picture.Source = wantedPicture;
    }
  }
  // MediaLine finds these by their "NAME: " prefix. Under --no-picture no picture is tried, so
  // none is refused.
  choice.Refused = refusedMusic;
  choice.Refused.insert(choice.Refused.end(), refusedPictures.begin(), refusedPictures.end());
  return true;
}
