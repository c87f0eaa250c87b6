/*
 * Counts listing lines whose sizes may have to come from the files on disk. Each line is classed
 * first, then its size is read from the line or looked up by name, and the new counts are shown or
 * held back. The folder is indexed once, before counting. The sink, folder and missing pointers
 * are used unchecked, so they are set before the first line.
 */
#include "listing/disk_sizes.h"

#include <algorithm>
#include <utility>

#include "config/number_text.h"
#include "listing/file_line.h"

namespace kelvo::listing {
namespace {

constexpr std::size_t kNameColumns = 12;
constexpr std::size_t kSizeColumn = 21;

std::string Folded(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

FolderSizes::FolderSizes(std::vector<platform::FolderEntry> entries)
    : entries_(std::move(entries)) {
  // The maps keep positions in this vector, so it must be sorted before they are filled and never
  // reordered later.
  std::sort(entries_.begin(), entries_.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    exact_.emplace(entries_[i].name, i);
    folded_.emplace(Folded(entries_[i].name), i);  // the first in byte order stays
  }
}

const platform::FolderEntry* FolderSizes::Find(std::string_view name) const {
  // Names of twelve characters at most: the keys stay in the strings' own space.
  if (const auto exact = exact_.find(std::string(name)); exact != exact_.end()) {
    return &entries_[exact->second];
  }
  // With README and Readme in the folder, "readme" has no exact match and finds README, as E sorts
  // before e.
  const auto folded = folded_.find(Folded(name));
  return folded != folded_.end() ? &entries_[folded->second] : nullptr;
}

DiskSizedLine KindOfDiskSizedLine(std::string_view head, std::size_t length) {
  if (length == 0) return DiskSizedLine::kWrittenSize;
  if (IsFileLine(head, length)) {
    const std::string_view field = head.size() > kNameColumns ? head.substr(kNameColumns, 9) : "";
    return config::BeginsWithNumber(field) ? DiskSizedLine::kWrittenSize
                                           : DiskSizedLine::kSizeFromDisk;
  }
  // Turned down only for its column 21: a name and a description.
  if (length >= kSizeColumn && !IsDigit(head[kSizeColumn - 1]) &&
      IsFileLine(head.substr(0, kSizeColumn - 1), kSizeColumn - 1)) {
    // Asking again with a length of 20 skips the digit test but keeps the tests of the first
    // bytes. "README.TXT  Read me before use" has a "b" in column 21 and ends up here.
    return DiskSizedLine::kSizeFromDisk;
  }
  return DiskSizedLine::kNoFile;
}

std::string FileLineName(std::string_view head) {
  std::string name;
  for (const char c : head.substr(0, kNameColumns)) {
    if (c != ' ') name += c;
  }
  return name;
}

void MissingFiles::Note(std::string_view name, std::uint64_t line, bool there) {
  for (const Named& one : named) {
    if (one.name == name) return;
  }
  if (named.size() < kKept) {
    named.push_back({std::string(name), line, there});
  } else {
    // This counts lines, not names: an unkept name met three times adds three.
    ++more_lines;
  }
}

void DiskSizedCount::operator()(std::string_view head, std::size_t length) {
  ++lines;
  switch (KindOfDiskSizedLine(head, length)) {
    case DiskSizedLine::kNoFile:
      searching = true;
      return;
    case DiskSizedLine::kWrittenSize:
      bytes += FileLineSize(head);
      break;
    case DiskSizedLine::kSizeFromDisk:
      bytes += SizeFromDisk(head);
      break;
  }
  files += 1;
  // File lines met while no byte has been counted yet do not count.
  if (bytes == 0) files = 0;
  searching = false;
  const double shown_files = static_cast<double>(files);
  if (steady_.Hold(shown_files, bytes)) {
    noted_ = true;
    // The counts are copied because files and bytes have already moved on when a later line makes
    // this show.
    noted_files_ = shown_files;
    noted_bytes_ = bytes;
    return;
  }
  ShowNoted();
  steady_ = sink->Show(shown_files, bytes);
}

void DiskSizedCount::ShowNoted() {
  if (noted_) sink->Show(noted_files_, noted_bytes_);
  noted_ = false;
}

double DiskSizedCount::SizeFromDisk(std::string_view head) {
  const std::string name = FileLineName(head);
  const platform::FolderEntry* entry = folder->Find(name);
  if (entry && entry->regular) return static_cast<double>(entry->size);
  // The line adds no bytes but still counts as a file once bytes is above 0.
  missing->Note(name, lines, entry != nullptr);
  return 0;
}

}  // namespace kelvo::listing
