// The table of shortest colour changes, searched once.
#include "tools/collection/SgrCodes.h"
#include "platform/AnsiColours.h"

#include <array>
#include <memory>
#include <queue>
#include <vector>

namespace {

constexpr uint8_t kResetAttribute = 0x07;

struct Parameter {
  int Value;
  int Cost;  // its digits and the separator before the next
};

std::vector<Parameter> Parameters() {
  std::vector<Parameter> p = {{1, 2}, {5, 2}, {7, 2}, {8, 2}};
  for (int i = 30; i <= 37; ++i) p.push_back({i, 3});
  for (int i = 40; i <= 47; ++i) p.push_back({i, 3});
  return p;
}

struct Table {
  std::array<std::array<std::string, 256>, kUnknownAttribute + 1> Change;
  std::array<std::array<uint8_t, 256>, kUnknownAttribute + 1> Length;
  Table();
};

// Shortest parameter lists from one attribute to all others, without a reset: their costs, and
// the paths they take (the attribute before each and the parameter that led from it).
struct Paths {
  std::array<int, 256> Cost;
  std::array<int16_t, 256> Previous, Parameter;
};

void Search(uint8_t from, const std::vector<Parameter>& parameters, Paths& paths) {
  std::array<int, 256>& cost = paths.Cost;
  std::array<int16_t, 256>& previous = paths.Previous;
  std::array<int16_t, 256>& parameter = paths.Parameter;
  cost.fill(1 << 30);
  previous.fill(-1);
  using Item = std::pair<int, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
  cost[from] = 0;
  queue.push({0, from});
  while (!queue.empty()) {
    auto [c, a] = queue.top();
    queue.pop();
    if (c != cost[a]) continue;
    for (const Parameter& p : parameters) {
      int next = ApplySgrParameter(static_cast<uint8_t>(a), p.Value);
      int nc = c + p.Cost;
      if (nc < cost[next]) {
        cost[next] = nc;
        previous[next] = static_cast<int16_t>(a);
        parameter[next] = static_cast<int16_t>(p.Value);
        queue.push({nc, next});
      }
    }
  }
}

// The list to one attribute from its path, first parameter first.
std::string List(uint8_t from, int to, const Paths& paths) {
  int path[32], n = 0;
  for (int at = to; at != from && paths.Previous[at] >= 0 && n < 32; at = paths.Previous[at]) {
    path[n++] = paths.Parameter[at];
  }
  std::string text;
  for (int i = n - 1; i >= 0; --i) {
    if (i != n - 1) text += ';';
    text += std::to_string(path[i]);
  }
  return text;
}

Table::Table() {
  const std::vector<Parameter> parameters = Parameters();
  Paths fromReset;
  Search(kResetAttribute, parameters, fromReset);
  for (int to = 0; to < 256; ++to) {
    // From an unknown attribute: a reset (an empty first field), then the rest.
    Change[kUnknownAttribute][to] =
        to == kResetAttribute ? "\x1b[0m" : "\x1b[;" + List(kResetAttribute, to, fromReset) + "m";
  }
  Paths paths;
  for (int from = 0; from < 256; ++from) {
    const uint8_t f = static_cast<uint8_t>(from);
    Search(f, parameters, paths);
    for (int to = 0; to < 256; ++to) {
      if (to == from) continue;
      // ESC [ list m against ESC [ ; resetList m (or ESC [ 0 m for the reset alone).
      int plain = paths.Cost[to] + 2, reset = to == kResetAttribute ? 4 : fromReset.Cost[to] + 3;
      Change[from][to] =
          plain <= reset ? "\x1b[" + List(f, to, paths) + "m" : Change[kUnknownAttribute][to];
    }
  }
  for (int from = 0; from <= kUnknownAttribute; ++from) {
    for (int to = 0; to < 256; ++to)
      Length[from][to] = static_cast<uint8_t>(Change[from][to].size());
  }
}

const Table& Changes() {
  static const std::unique_ptr<Table> table = std::make_unique<Table>();
  return *table;
}

}  // namespace

uint8_t ApplySgrParameter(uint8_t a, int v) {
  switch (v) {
    case 0:
      return kResetAttribute;
    case 1:
      return a | 0x08;
    case 5:
      return a | 0x80;
    case 7:
      return static_cast<uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a >> 4) & 0x07));
    case 8:
      return static_cast<uint8_t>(((a & 0x70) >> 4) * 0x11);
    default:
      if (v >= 30 && v <= 37) return static_cast<uint8_t>((a & 0xF8) | PcColourOfAnsi(v - 30));
      if (v >= 40 && v <= 47)
        return static_cast<uint8_t>((a & 0x8F) | (PcColourOfAnsi(v - 40) << 4));
      return a;
  }
}

const std::string& ShortestSgrChange(int from, uint8_t to) {
  return Changes().Change[from][to];
}

int ShortestSgrLength(int from, uint8_t to) {
  return Changes().Length[from][to];
}

const uint8_t* ShortestSgrLengths(int from) {
  return Changes().Length[from].data();
}
