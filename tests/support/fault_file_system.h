#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace kelvo::testing {

/// The operations a FaultFileSystem can make fail.
enum class Op { kOpenRead, kCreate, kDelete, kRename, kRead, kRewind, kWrite, kClose, kReadFolder };

/// A FileSystem that passes every call to a real one, except the calls a test has asked
/// to fail: `fs.Fail(Op::kOpenRead, "LIST.TXT", 70, 3)` makes the next three opens for
/// reading of names containing "LIST.TXT" fail with 70, and the fourth reach the disk.
/// A failed call has no effect on disk; a failed Close still releases the real file.
/// Files it hands out must not outlive it.
class FaultFileSystem : public platform::FileSystem {
 public:
  using Op = ::kelvo::testing::Op;
  /// `times` value for a fault that never wears off.
  static constexpr int kAlways = -1;

  /// Decorates `inner`, by default the host's file system.
  explicit FaultFileSystem(
      std::unique_ptr<platform::FileSystem> inner = platform::FileSystem::Create())
      : owned_(std::move(inner)), inner_(*owned_) {}
  /// Decorates `inner`, which must outlive this object.
  explicit FaultFileSystem(platform::FileSystem& inner) : inner_(inner) {}

  /// Makes `op` fail with `error` on names containing `match` ("" matches any; for Rename
  /// either name): `times` matching calls fail (kAlways: all), after the first `skip`
  /// matching calls are let through. Faults are tried in the order they were added.
  void Fail(Op op, std::string match, platform::ErrorNumber error, int times = kAlways,
            int skip = 0) {
    faults_.push_back({op, std::move(match), error, times, skip});
  }
  /// Calls `hook` with the file's name before each read, from the reading thread.
  void OnRead(std::function<void(const std::string&)> hook) { read_hook_ = std::move(hook); }
  /// Calls `before` and `after` with the file's name around each Create that meets no
  /// fault, from the creating thread.
  void OnCreate(std::function<void(const std::string&)> before,
                std::function<void(const std::string&)> after) {
    before_create_ = std::move(before);
    after_create_ = std::move(after);
  }
  /// Passes every stamp of an open file through `hook` (with the file's name) before it is
  /// handed out: the stamps of another kind of file system, or of other times.
  void OnStamp(std::function<void(const std::string&, platform::FileStamp&)> hook) {
    stamp_hook_ = std::move(hook);
  }
  /// Removes every fault; the call counts stay.
  void Clear() { faults_.clear(); }
  /// How many calls of `op` there were (failed ones included) on names containing `match`.
  int Calls(Op op, std::string_view match = "") const {
    int count = 0;
    for (const Call& call : calls_) {
      if (call.op == op && Matches(match, call.name, call.other)) ++count;
    }
    return count;
  }

  platform::ErrorNumber OpenRead(const std::string& name,
                                 std::unique_ptr<platform::RawFile>* file) override {
    if (platform::ErrorNumber error = Check(Op::kOpenRead, name)) return error;
    return Wrap(name, inner_.OpenRead(name, file), file);
  }
  /// Meets the faults of OpenRead.
  platform::ErrorNumber OpenUnlocked(const std::string& name,
                                     std::unique_ptr<platform::RawFile>* file) override {
    if (platform::ErrorNumber error = Check(Op::kOpenRead, name)) return error;
    return Wrap(name, inner_.OpenUnlocked(name, file), file);
  }
  using platform::FileSystem::Create;
  platform::ErrorNumber Create(const std::string& name, const platform::CreateOptions& options,
                               std::unique_ptr<platform::RawFile>* file) override {
    if (platform::ErrorNumber error = Check(Op::kCreate, name)) return error;
    if (before_create_) before_create_(name);
    const platform::ErrorNumber error = Wrap(name, inner_.Create(name, options, file), file);
    if (after_create_) after_create_(name);
    return error;
  }
  platform::ErrorNumber Delete(const std::string& name) override {
    if (platform::ErrorNumber error = Check(Op::kDelete, name)) return error;
    return inner_.Delete(name);
  }
  platform::ErrorNumber Rename(const std::string& from, const std::string& to) override {
    if (platform::ErrorNumber error = Check(Op::kRename, from, to)) return error;
    return inner_.Rename(from, to);
  }
  platform::ErrorNumber ReadFolderOf(const std::string& name,
                                     std::vector<platform::FolderEntry>* entries) override {
    if (platform::ErrorNumber error = Check(Op::kReadFolder, name)) {
      entries->clear();
      return error;
    }
    return inner_.ReadFolderOf(name, entries);
  }

 private:
  /// One failure a test asked for.
  struct Fault {
    Op op;
    std::string match;
    platform::ErrorNumber error;
    int times;
    int skip;
  };
  /// One call, with the names it was made on.
  struct Call {
    Op op;
    std::string name;
    std::string other;
  };

  /// A real file whose Read, Write and Close go through the faults first.
  class FaultFile : public platform::RawFile {
   public:
    FaultFile(FaultFileSystem& owner, std::string name, std::unique_ptr<platform::RawFile> inner)
        : owner_(owner), name_(std::move(name)), inner_(std::move(inner)) {}
    platform::ErrorNumber Read(char* buffer, std::size_t capacity, std::size_t* got) override {
      *got = 0;
      if (owner_.read_hook_) owner_.read_hook_(name_);
      if (platform::ErrorNumber error = owner_.Check(Op::kRead, name_)) return error;
      return inner_->Read(buffer, capacity, got);
    }
    platform::ErrorNumber Rewind() override {
      if (platform::ErrorNumber error = owner_.Check(Op::kRewind, name_)) return error;
      return inner_->Rewind();
    }
    platform::ErrorNumber Write(const char* data, std::size_t size) override {
      if (platform::ErrorNumber error = owner_.Check(Op::kWrite, name_)) return error;
      return inner_->Write(data, size);
    }
    platform::ErrorNumber Close() override {
      const platform::ErrorNumber injected = owner_.Check(Op::kClose, name_);
      const platform::ErrorNumber real = inner_->Close();
      return injected ? injected : real;
    }
    platform::FileStamp Stamp() const override { return owner_.Restamp(name_, inner_->Stamp()); }
    platform::FileStamp StampNow() const override {
      return owner_.Restamp(name_, inner_->StampNow());
    }

   private:
    FaultFileSystem& owner_;
    std::string name_;
    std::unique_ptr<platform::RawFile> inner_;
  };

  /// True when `match` is empty or in either name.
  static bool Matches(std::string_view match, const std::string& name, const std::string& other) {
    return match.empty() || name.find(match) != std::string::npos ||
           (!other.empty() && other.find(match) != std::string::npos);
  }

  /// `stamp` as the stamp hook has it.
  platform::FileStamp Restamp(const std::string& name, platform::FileStamp stamp) const {
    if (stamp_hook_) stamp_hook_(name, stamp);
    return stamp;
  }

  /// Records the call and returns the error of the first fault that takes it, else 0.
  platform::ErrorNumber Check(Op op, const std::string& name, const std::string& other = "") {
    calls_.push_back({op, name, other});
    for (Fault& fault : faults_) {
      if (fault.op != op || fault.times == 0 || !Matches(fault.match, name, other)) continue;
      if (fault.skip > 0) {
        --fault.skip;
        continue;
      }
      if (fault.times > 0) --fault.times;
      return fault.error;
    }
    return 0;
  }

  /// Hands out an opened file wrapped so that its calls meet the faults too.
  platform::ErrorNumber Wrap(const std::string& name, platform::ErrorNumber error,
                             std::unique_ptr<platform::RawFile>* file) {
    if (error == 0) *file = std::make_unique<FaultFile>(*this, name, std::move(*file));
    return error;
  }

  std::unique_ptr<platform::FileSystem> owned_;
  platform::FileSystem& inner_;
  std::vector<Fault> faults_;
  std::function<void(const std::string&)> read_hook_;
  std::function<void(const std::string&)> before_create_, after_create_;
  std::function<void(const std::string&, platform::FileStamp&)> stamp_hook_;
  std::vector<Call> calls_;
};

}  // namespace kelvo::testing
