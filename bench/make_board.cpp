// Writes synthetic boards for the benchmark: listings with the lines a real board has
// (DIR and file-index entries, continuation and heading lines) and a CONF001.CFG for them.
//
//   kelvo_make_board big  DIR [--bytes 1G] [--listings 20] [--large-sizes 1]
//   kelvo_make_board many DIR [--dirs 1000] [--lines 36]
//   kelvo_make_board files DIR [--dirs 2000] [--bytes 100K]
//   kelvo_make_board edge DIR [--line-bytes 200M] [--empty-lines 5000000]
//
// Every board gets lists/ (the listings), work/ (the header files) and its configuration;
// CONF000.CFG beside it names the same menu but no directory, the run's fixed cost.
// With --large-sizes 1 the big board's lines are the same but every size is up to
// 9,999,999, so that a directory's bytes pass 10^11 (their text then reaches column 80).
// File names are 8.3 names, as real listings have them: nothing but blanks in column 13.
// The output depends only on the arguments, so boards can be compared between machines.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvo::bench {
namespace {

constexpr std::string_view kCrLf = "\r\n";

/// A small deterministic generator (splitmix64).
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  /// A number from 0 to bound - 1.
  unsigned Below(unsigned bound) { return static_cast<unsigned>(Next() % bound); }
  /// True with the given chance in percent.
  bool Chance(unsigned percent) { return Below(100) < percent; }

 private:
  std::uint64_t state_;
};

/// A file written through a large buffer; counts what it wrote.
class Output {
 public:
  explicit Output(const std::filesystem::path& path)
      : file_(std::fopen(path.string().c_str(), "wb")) {
    if (!file_) throw std::runtime_error("cannot create " + path.string());
    buffer_.reserve(kFlushAt + 4096);
  }
  ~Output() {
    if (!Flush() || std::fclose(file_) != 0) {
      std::fprintf(stderr, "kelvo_make_board: write failed\n");
      std::exit(1);
    }
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Put(std::string_view text) {
    buffer_ += text;
    bytes_ += text.size();
    if (buffer_.size() >= kFlushAt && !Flush()) throw std::runtime_error("write failed");
  }
  void Line(std::string_view text) {
    Put(text);
    Put(kCrLf);
    ++lines_;
  }
  std::uint64_t bytes() const { return bytes_; }
  std::uint64_t lines() const { return lines_; }

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;
  bool Flush() {
    const bool written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size();
    buffer_.clear();
    return written;
  }
  std::FILE* file_;
  std::string buffer_;
  std::uint64_t bytes_ = 0, lines_ = 0;
};

constexpr std::string_view kNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPRSTU0123456789";
constexpr std::string_view kOddChars = "!$%&'()-@_~";
constexpr std::string_view kExtensions[] = {"COM", "EXE", "BAS", "TXT", "DOC", "ARC", "ZIP",
                                            "LBR", "ASM", "C",   "WP",  "DAT", "OVL", "BAT",
                                            "MWB", "BEE", "PAS", "HLP", "ME",  ""};
constexpr std::string_view kWords[] = {
    "program",  "for",     "the",     "CP/M",  "MS-DOS", "utility", "to",       "and",
    "with",     "source",  "version", "of",    "a",      "game",    "terminal", "modem",
    "library",  "archive", "files",   "disk",  "print",  "screen",  "editor",   "BASIC",
    "assembly", "update",  "new",     "fixes", "bugs",   "menu",    "driven",   "database",
    "graphics", "reads",   "writes",  "any",   "text",   "from",    "Z80",      "public",
    "domain",   "in",      "small",   "fast",  "tools",  "(docs)",  "README",   "1.2"};

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string RightAligned(std::string_view text, std::size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

// A number below 100 in two digits, or without its leading zero unless `zero` is set.
std::string TwoDigits(unsigned value, bool zero) {
  std::string text;
  if (value >= 10 || zero) text += static_cast<char>('0' + value / 10);
  text += static_cast<char>('0' + value % 10);
  return text;
}

/// Writes the listing lines of one board, in the layouts the corpus holds.
class ListingWriter {
 public:
  explicit ListingWriter(std::uint64_t seed, bool large_sizes = false)
      : random_(seed), large_sizes_(large_sizes) {}

  /// Writes sections of entries until the listing holds at least `bytes` bytes or `lines` lines.
  void Fill(Output& out, std::uint64_t bytes, std::uint64_t lines) {
    bool index = random_.Chance(50);
    while (out.bytes() < bytes && out.lines() < lines) {
      index ? IndexHeading(out) : DirHeading(out);
      for (unsigned n = 40 + random_.Below(300); n > 0; --n) {
        if (out.bytes() >= bytes || out.lines() >= lines) return;
        index ? IndexEntry(out) : DirEntry(out);
      }
      index = !index;
    }
  }

 private:
  std::string Name() {
    std::string name;
    for (unsigned n = 1 + random_.Below(8); n > 0; --n) {
      const bool odd = random_.Chance(2);
      name += odd ? kOddChars[random_.Below(kOddChars.size())]
                  : kNameChars[random_.Below(kNameChars.size())];
    }
    if (name.front() == '\'') name.front() = 'Q';  // not a start character of a file line
    return name;
  }
  std::string_view Extension() { return kExtensions[random_.Below(std::size(kExtensions))]; }
  std::string Size() {
    static constexpr unsigned kLimits[] = {1000, 10000, 100000, 400000, 2000000};
    if (random_.Chance(1)) return "0";
    const unsigned limit = kLimits[random_.Below(std::size(kLimits))];
    // The same draws either way, so that both boards have the same lines but for sizes.
    if (large_sizes_) return std::to_string(9999999 - random_.Below(limit));
    return std::to_string(1 + random_.Below(limit));
  }
  std::string Date(bool zero_month) {
    const unsigned month = 1 + random_.Below(12), day = 1 + random_.Below(28);
    const unsigned year = random_.Chance(3) ? 10 : 80 + random_.Below(15);
    return TwoDigits(month, zero_month) + "-" + TwoDigits(day, true) + "-" +
           TwoDigits(year % 100, true);
  }
  std::string Words(std::size_t width) {
    std::string text;
    while (text.size() < width) {
      if (!text.empty()) text += ' ';
      text += kWords[random_.Below(std::size(kWords))];
    }
    return text;
  }

  void DirHeading(Output& out) {
    out.Line(" Volume in drive A is DISK" + std::to_string(1000 + random_.Below(9000)));
    out.Line(" Directory of  A:\\");
    out.Line("");
  }
  // DOS DIR layout: name, extension, size ending at column 21, date and time.
  void DirEntry(Output& out) {
    std::string line = Padded(Name(), 8) + " " + Padded(std::string(Extension()), 3);
    line += RightAligned(Size(), 9) + "  " + RightAligned(Date(false), 8) + "  ";
    const unsigned hour = 1 + random_.Below(12), minute = random_.Below(60);
    std::string time = std::to_string(hour) + (minute < 10 ? ":0" : ":") + std::to_string(minute);
    out.Line(line + RightAligned(time + (random_.Chance(50) ? "a" : "p"), 6));
  }
  void IndexHeading(Output& out) {
    out.Line(std::string(79, '-'));
    out.Line(Words(20));
    out.Line("path: \\beehive\\" + Name());
    out.Line("");
    out.Line("Name             Size    Date    Description");
    out.Line("------------     ----    ----    -----");
  }
  // File-index layout: NAME.EXT, size ending at column 21, date, description, continuations.
  void IndexEntry(Output& out) {
    const std::string_view extension = Extension();
    std::string name = Name() + (extension.empty() ? "" : ".") + std::string(extension);
    if (random_.Chance(1)) return out.Line(Padded(name, 12) + " " + Words(30));  // FILES.BBS
    const bool folder = random_.Chance(1);
    std::string line = Padded(name, 12) + RightAligned(folder ? "<DIR>" : Size(), 9) + "  ";
    line += (folder ? std::string(8, ' ') : Date(true)) + "  ";
    if (!random_.Chance(20)) line += Words(20 + random_.Below(26));
    out.Line(line);
    for (unsigned n = random_.Chance(25) ? 1 + random_.Below(3) : 0; n > 0; --n) {
      out.Line(std::string(31, ' ') + "| " + Words(20 + random_.Below(20)));
    }
  }

  Random random_;
  bool large_sizes_;
};

/// The configuration of a board; its directory lines are added as the listings are made.
class ConfigWriter {
 public:
  ConfigWriter(const std::filesystem::path& path, std::string_view title) : out_(path) {
    out_.Line("   Kelvo Bench Board: " + std::string(title));
    out_.Line("MENU.TXT,work\\");
    out_.Line(";HFiles of the bench board (" + std::string(title) + ")");
  }
  void Directory(unsigned number, std::string_view listing, std::string_view description) {
    out_.Line(std::to_string(number) + ",lists\\" + std::string(listing) + "," +
              std::string(description));
  }
  void Line(std::string_view text) { out_.Line(text); }

 private:
  Output out_;
};

std::filesystem::path PrepareBoard(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "lists");
  std::filesystem::create_directories(dir / "work");
  ConfigWriter(dir / "CONF000.CFG", "no directories");
  return dir;
}

std::string NumberedName(std::string_view prefix, unsigned number, int digits) {
  std::string text = std::to_string(number);
  return std::string(prefix) + std::string(digits - text.size(), '0') + text + ".LST";
}

void MakeBig(const std::filesystem::path& dir, std::uint64_t bytes, unsigned listings,
             bool large_sizes) {
  ConfigWriter config(PrepareBoard(dir) / "CONF001.CFG", "big listings");
  config.Line(";M  Big listings");
  std::uint64_t total = 0, lines = 0;
  for (unsigned n = 1; n <= listings; ++n) {
    const std::string name = NumberedName("BIG", n, 2);
    Output out(dir / "lists" / name);
    ListingWriter(n, large_sizes).Fill(out, bytes / listings, UINT64_MAX);
    total += out.bytes();
    lines += out.lines();
    config.Directory(n, name, "Big listing " + std::to_string(n));
    if (n % 10 == 0) config.Line(";S");
  }
  std::printf("big: %u listings, %llu bytes, %llu lines\n", listings,
              static_cast<unsigned long long>(total), static_cast<unsigned long long>(lines));
}

void MakeMany(const std::filesystem::path& dir, unsigned dirs, unsigned lines) {
  ConfigWriter config(PrepareBoard(dir) / "CONF001.CFG", "many directories");
  std::uint64_t total = 0;
  for (unsigned n = 1; n <= dirs; ++n) {
    if (n % 500 == 1) config.Line(";M  Directories from " + std::to_string(n));
    const std::string name = NumberedName("D", n, 5);
    Output out(dir / "lists" / name);
    ListingWriter(n).Fill(out, UINT64_MAX, lines / 2 + n % (lines + 1));
    total += out.bytes();
    config.Directory(n, name, "Small directory " + std::to_string(n));
    if (n % 100 == 0) config.Line(";S");
    if (n % 100 == 0) config.Line(";B");
  }
  std::printf("many: %u listings, %llu bytes\n", dirs, static_cast<unsigned long long>(total));
}

// `dirs` listings of about `bytes` bytes each, in one conference.
void MakeFiles(const std::filesystem::path& dir, unsigned dirs, std::uint64_t bytes) {
  ConfigWriter config(PrepareBoard(dir) / "CONF001.CFG", "listings of one size");
  std::uint64_t total = 0;
  for (unsigned n = 1; n <= dirs; ++n) {
    const std::string name = NumberedName("F", n, 5);
    Output out(dir / "lists" / name);
    ListingWriter(n).Fill(out, bytes, UINT64_MAX);
    total += out.bytes();
    config.Directory(n, name, "Listing " + std::to_string(n));
  }
  std::printf("files: %u listings, %llu bytes\n", dirs, static_cast<unsigned long long>(total));
}

// One line of `line_bytes` bytes with no line end (a file line, so it counts), and one
// file line followed by empty lines, which then count as files of size 0.
void MakeEdge(const std::filesystem::path& dir, std::uint64_t line_bytes, std::uint64_t empties) {
  PrepareBoard(dir);
  {
    Output out(dir / "lists" / "LONGLINE.LST");
    std::string line = "LONGLINE TXT" + RightAligned(std::to_string(line_bytes), 9) + "  1-01-90";
    const std::string filler = "  a description that never ends";
    while (out.bytes() + line.size() < line_bytes) out.Put(line), line = filler;
    out.Put(line.substr(0, line_bytes - out.bytes()));
  }
  {
    Output out(dir / "lists" / "EMPTY.LST");
    out.Line("EMPTY    TXT       128  1-01-90   9:41a");
    for (std::uint64_t n = 1; n < empties; ++n) out.Line("");
  }
  ConfigWriter(dir / "CONF001.CFG", "edge listings").Directory(1, "LONGLINE.LST", "Long line");
  ConfigWriter(dir / "CONF002.CFG", "long line").Directory(1, "LONGLINE.LST", "Long line");
  ConfigWriter(dir / "CONF003.CFG", "empty lines").Directory(1, "EMPTY.LST", "Empty lines");
  std::printf("edge: a line of %llu bytes, %llu lines in EMPTY.LST\n",
              static_cast<unsigned long long>(line_bytes),
              static_cast<unsigned long long>(empties));
}

// "200M", "1G", "5000000": a count with an optional K, M or G (powers of 1024).
std::uint64_t ParseCount(const std::string& text) {
  std::size_t used = 0;
  std::uint64_t value = std::stoull(text, &used);
  const std::string unit = text.substr(used);
  if (unit == "K" || unit == "k") return value << 10;
  if (unit == "M" || unit == "m") return value << 20;
  if (unit == "G" || unit == "g") return value << 30;
  if (!unit.empty()) throw std::invalid_argument("bad count: " + text);
  return value;
}

int Usage() {
  std::fprintf(stderr,
               "usage: kelvo_make_board big DIR [--bytes 1G] [--listings 20] [--large-sizes 1]\n"
               "       kelvo_make_board many DIR [--dirs 1000] [--lines 36]\n"
               "       kelvo_make_board files DIR [--dirs 2000] [--bytes 100K]\n"
               "       kelvo_make_board edge DIR [--line-bytes 200M] [--empty-lines 5000000]\n");
  return 2;
}

int Main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) return Usage();
  const std::string kind = argv[1];
  const std::filesystem::path dir = argv[2];
  std::map<std::string, std::uint64_t> values = {
      {"--bytes", kind == "files" ? 100ULL << 10 : 1ULL << 30},
      {"--listings", 20},
      {"--dirs", kind == "files" ? 2000 : 1000},
      {"--lines", 36},
      {"--line-bytes", 200ULL << 20},
      {"--empty-lines", 5000000},
      {"--large-sizes", 0}};
  for (int i = 3; i + 1 < argc; i += 2) {
    if (!values.count(argv[i])) return Usage();
    values[argv[i]] = ParseCount(argv[i + 1]);
  }
  if (kind == "big" && values["--listings"] > 0) {
    MakeBig(dir, values["--bytes"], static_cast<unsigned>(values["--listings"]),
            values["--large-sizes"] != 0);
  } else if (kind == "many") {
    MakeMany(dir, static_cast<unsigned>(values["--dirs"]),
             static_cast<unsigned>(values["--lines"]));
  } else if (kind == "files") {
    MakeFiles(dir, static_cast<unsigned>(values["--dirs"]), values["--bytes"]);
  } else if (kind == "edge") {
    MakeEdge(dir, values["--line-bytes"], values["--empty-lines"]);
  } else {
    return Usage();
  }
  return 0;
}

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
  try {
    return kelvo::bench::Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kelvo_make_board: %s\n", error.what());
    return 1;
  }
}
