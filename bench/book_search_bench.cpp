// "Search Book" over a ~50 MB book of 2,000 pages in twenty folders (UTF-8 pages, every tenth
// one Windows-1252 by its META charset), for a word that forty of them show, against
// `grep -ril` of the same word over the same folder in a UTF-8 locale. Both start cold: the
// system's page cache is dropped before each run (when the benchmark may; otherwise both run
// warm and the output says so). Also printed: after how many of the pages the first result
// came.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bench_report.h"
#include "platform/files.h"
#include "shell/book_search.h"

namespace {

constexpr int kFolders = 20;
constexpr int kPagesPerFolder = 100;
constexpr size_t kPageBytes = 25 * 1024;
constexpr const char* kWord = "Quillwort";
constexpr int kHitEvery = 50;  // page i shows the word when i % kHitEvery == kHitAt
constexpr int kHitAt = 17;
constexpr int kExpectedHits = kFolders * kPagesPerFolder / kHitEvery;

std::string Page(std::mt19937& rng, int number, bool latin1, bool hit) {
  static const char* words[] = {"the ",
                                "reader ",
                                "window ",
                                "book ",
                                "of ",
                                "and ",
                                "chapter ",
                                "section ",
                                "page ",
                                "search ",
                                "caf\xC3\xA9 ",
                                "na\xC3\xAFve ",
                                "\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82 ",
                                "index ",
                                "table ",
                                "<b>bold</b> ",
                                "<i>quill</i> ",
                                "wort "};
  std::string out = "<html><head>";
  if (latin1)
    out += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">";
  out += "<title>Page " + std::to_string(number) + "</title></head><body>\n";
  while (out.size() < kPageBytes) {
    const uint32_t r = rng() % 100;
    if (r < 5) {
      out += "<p><a href=\"page" + std::to_string(rng() % 2000) + ".htm\">link</a>\n";
    } else if (r < 8) {
      out += "<table border=1><tr><td>cell</td><td>";
    } else if (r < 10) {
      out += "</td></tr></table>\n";
    } else {
      std::string w = words[rng() % 18];
      // Windows-1252 pages hold no UTF-8 sequences: their accented words are single bytes.
      if (latin1 && (w[0] & 0x80 || w.find('\xC3') != std::string::npos)) w = "caf\xE9 ";
      out += w;
    }
    if (hit && out.size() > kPageBytes / 2) {
      out += std::string(" <b>") + kWord + "</b> ";
      hit = false;
    }
  }
  out += "\n</body></html>\n";
  return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Drops the system's page cache, so the next reads come from the disk. False when it may not.
bool DropCaches() {
  sync();
  FILE* f = std::fopen("/proc/sys/vm/drop_caches", "w");
  if (f == nullptr) return false;
  const bool written = std::fputs("3\n", f) >= 0;
  return std::fclose(f) == 0 && written;
}

struct Fixture {
  std::string root;
  bool cold = true;
  Fixture() {
    auto files = brisomel::MakePlatformFiles();
    uint8_t random[4];
    files->RandomBytes(random, 4);
    char name[64];
    std::snprintf(name, sizeof name, "book-search-bench-%02x%02x%02x%02x", random[0], random[1],
                  random[2], random[3]);
    root = files->SystemTempDirectory() + name + "/";
    std::mt19937 rng(11);
    size_t total = 0;
    int number = 0;
    for (int f = 0; f < kFolders; ++f) {
      char folder[32];
      std::snprintf(folder, sizeof folder, "part%02d/", f);
      if (std::system(("mkdir -p '" + root + folder + "'").c_str()) != 0) std::abort();
      for (int p = 0; p < kPagesPerFolder; ++p, ++number) {
        char page[32];
        std::snprintf(page, sizeof page, "page%04d.htm", number);
        const std::string bytes = Page(rng, number, number % 10 == 3, number % kHitEvery == kHitAt);
        WriteFile(root + folder + page, bytes);
        total += bytes.size();
      }
    }
    cold = DropCaches();
    std::printf("book of %d pages, %.1f MB; %s\n", number, total / 1048576.0,
                cold ? "each run starts with the page cache dropped (cold)"
                     : "the page cache could not be dropped: both run warm");
  }
  ~Fixture() { std::system(("rm -rf '" + root + "'").c_str()); }
};

Fixture* fixture = nullptr;

void BM_Ours(benchmark::State& state) {
  const bool cold = state.range(0) != 0 && fixture->cold;
  auto files = brisomel::MakePlatformFiles();
  std::atomic<bool> cancel{false};
  const std::u16string word(kWord, kWord + std::char_traits<char>::length(kWord));
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) DropCaches();
    state.ResumeTiming();
    brisomel::TBookSearch search;
    search.Start(*files, fixture->root);
    int hits = 0;
    search.Run(*files, word, cancel, [&](brisomel::TBookHit&&) { ++hits; });
    if (hits != kExpectedHits) state.SkipWithError("wrong number of hits");
  }
}

void BM_Grep(benchmark::State& state) {
  const bool cold = state.range(0) != 0 && fixture->cold;
  const std::string command =
      std::string("LC_ALL=C.UTF-8 grep -ril ") + kWord + " '" + fixture->root + "' | wc -l";
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) DropCaches();
    state.ResumeTiming();
    FILE* pipe = popen(command.c_str(), "r");
    int hits = 0;
    if (pipe == nullptr || std::fscanf(pipe, "%d", &hits) != 1) hits = -1;
    if (pipe != nullptr) pclose(pipe);
    if (hits != kExpectedHits) state.SkipWithError("grep found a wrong number of pages");
  }
}

// After how many of the pages the first result came, warm.
void PrintFirstResult() {
  auto files = brisomel::MakePlatformFiles();
  brisomel::TBookSearch search;
  search.Start(*files, fixture->root);
  std::atomic<bool> cancel{false};
  size_t scanned = 0;
  const std::u16string word(kWord, kWord + std::char_traits<char>::length(kWord));
  search.Run(*files, word, cancel, [&](brisomel::TBookHit&& hit) {
    if (scanned == 0) {
      for (const std::string& page : search.Pages()) {
        ++scanned;
        if (page == hit.Path) break;
      }
      cancel = true;
    }
  });
  std::printf("first result after %zu of %zu pages (%.1f%%)\n", scanned, search.Pages().size(),
              100.0 * static_cast<double>(scanned) / static_cast<double>(search.Pages().size()));
}

// Arg 1: cold, as the comparison asks; arg 0: warm, as a book just extracted is searched.
BENCHMARK(BM_Ours)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Grep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  Fixture f;
  fixture = &f;
  PrintFirstResult();
  return brisomel::bench::RunAndCompare(
      argc, argv,
      {{"book_search", "grep", "BM_Ours/1/iterations:5/real_time",
        "BM_Grep/1/iterations:5/real_time"},
       {"book_search_warm", "grep", "BM_Ours/0/iterations:5/real_time",
        "BM_Grep/0/iterations:5/real_time"}},
      false);
}
