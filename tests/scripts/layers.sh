#!/usr/bin/env bash
# The layer check (scripts/layers): the tree holds to layers.txt, and on a small tree of its own
# the check refuses each kind of break (an include upwards, a host into another host, a header of
# the PC in the program, a system header the program may not use, an outside library out of its
# folder, an include without its folder, a folder the table lacks, a circle, a stale exception)
# and passes the same tree mended.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
check=$source_dir/scripts/layers
"$check" "$source_dir"

work=$(mktemp -d /tmp/lumivox-layers-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A tree that holds: the program over the PC's operations, the PC below, a host on the PC.
make_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"/{app,console,platform/pc,host/common,host/sdl,host/web}
  cd "$work/tree"
  cat >layers.txt <<'EOF'
app: console platform
console: platform
platform:
system app console platform: cstdint string
platform/pc: platform
host/common: platform/pc platform
host/sdl: host/common platform/pc platform
host/web: host/common platform/pc platform
library SDL.h X11/*: host/sdl
EOF
  printf '#include "console/Console.h"\n#include "platform/Dac.h"\n#include <cstdint>\n' >app/App.cpp
  printf '#include "platform/Dac.h"\n#include <string>\n' >console/Console.h
  printf '#include <cstdint>\n' >platform/Dac.h
  printf '#include "platform/Dac.h"\n#include <unistd.h>\n' >platform/pc/Dac.cpp
  printf '#include "platform/pc/Dac.h"\n' >host/common/Keys.cpp
  printf '#include "host/common/Keys.h"\n#include <SDL.h>\n#include <X11/Xlib.h>\n' >host/sdl/Window.cpp
  printf '#include "host/common/Keys.h"\n' >host/web/Page.cpp
}

# Each case: a change to the good tree, and a word the check's message must hold.
expect_refused() {
  local what=$1 word=$2 out
  if out=$("$check" "$work/tree" 2>&1); then fail "$what: passed"; fi
  grep -qF -- "$word" <<<"$out" || fail "$what: the message does not say '$word': $out"
}

make_tree
"$check" "$work/tree" >/dev/null || fail "the good tree is refused: $("$check" "$work/tree")"

make_tree; echo '#include "app/App.h"' >>console/Console.h
expect_refused "an include upwards" "console/Console.h:3: console may not include app/App.h"
make_tree; echo '#include "host/sdl/Window.h"' >>host/web/Page.cpp
expect_refused "a host into another" "host/web may not include host/sdl/Window.h"
make_tree; echo '#include "platform/pc/Pc.h"' >>app/App.cpp
expect_refused "the PC in the program" "app may not include platform/pc/Pc.h"
for header in filesystem csignal cstdio; do
  make_tree; echo "#include <$header>" >>app/App.cpp
  expect_refused "<$header> in the program" "includes <$header>"
done
make_tree; echo '#include <SDL.h>' >>host/web/Page.cpp
expect_refused "SDL outside its host" "host/web may not include <SDL.h>"
make_tree; echo '#include <X11/Xutil.h>' >>platform/pc/Dac.cpp
expect_refused "X11 below the hosts" "platform/pc may not include <X11/Xutil.h>"
make_tree; echo '#include "Dac.h"' >>platform/pc/Dac.cpp
expect_refused "an include without its folder" "by its folder"
make_tree; mkdir tools && echo '#include <cstdint>' >tools/Tool.cpp
expect_refused "a folder the table lacks" "tools: a folder with sources but no line"
make_tree; sed -i 's/^platform:$/platform: app/' layers.txt
expect_refused "a circle" "in a circle"
make_tree; echo 'host/terminal: platform' >>layers.txt
expect_refused "a line for a folder that is gone" "host/terminal has a line but no sources"
make_tree; echo 'exception host/web/Page.cpp: host/sdl/Keys.h' >>layers.txt
expect_refused "a stale exception" "no longer needed"

# An exception lets exactly its one include through.
make_tree; echo '#include "host/sdl/Keys.h"' >>host/web/Page.cpp
echo 'exception host/web/Page.cpp: host/sdl/Keys.h' >>layers.txt
"$check" "$work/tree" >/dev/null || fail "the exception is refused: $("$check" "$work/tree")"
echo '#include "host/sdl/Window.h"' >>host/web/Page.cpp
expect_refused "a second include beside an exception" "host/web may not include host/sdl/Window.h"
echo "layers: the check holds the tree and refuses every kind of break"
