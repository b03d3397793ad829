// Where the tests and benchmarks find the shared corpus of real art, pictures and modules:
// LUMIVOX_CORPUS_DIR from the environment, else the folder the build was configured with.
// Whoever reads it skips when the folder is absent.
#pragma once

#include <cstdlib>
#include <string>

// The corpus's folder of one kind ("ansi", "mod", "pcx").
inline std::string CorpusFolder(const std::string& kind) {
  const char* env = std::getenv("LUMIVOX_CORPUS_DIR");
  return std::string(env ? env : LUMIVOX_CORPUS_DIR) + "/" + kind;
}

// What a test or benchmark says when it skips for want of the corpus: where the folder was
// looked for, and how to point at another.
inline std::string CorpusMissing(const std::string& kind) {
  return "no corpus: expected the folder " + CorpusFolder(kind) + " (the shared corpus's \"" +
         kind + "\" folder; set LUMIVOX_CORPUS_DIR to the folder that holds it)";
}
