#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/error_number.h"

namespace kelvo::platform {

/// A time as the host keeps the times of files: seconds and nanoseconds since its epoch.
struct FileTime {
  std::int64_t seconds = 0, nanoseconds = 0;
  auto operator<=>(const FileTime&) const = default;
};

/// What tells one state of a file from another: the file by device and inode, its size, its
/// modification time (which a program can set back) and its change time (which the host sets
/// at every change of the file, its times included, and no program can set back).
struct FileStamp {
  bool known = false;  ///< false where the host cannot tell: then no stamp matches
  std::uint64_t device = 0, inode = 0, size = 0;
  FileTime modified;
  FileTime changed;
  /// The host's clock of file times just before the stamp was taken (for a file's open,
  /// just before the open): when the stamp was true, not a part of it.
  FileTime taken;
  /// True when both are known and the same, whenever they were taken.
  bool Matches(const FileStamp& other) const {
    return known && other.known && device == other.device && inode == other.inode &&
           size == other.size && modified == other.modified && changed == other.changed;
  }
};

/// What a file opened for reading was as it was opened (from its descriptor, not its name):
/// its owner and permissions, and whether the name it was opened by is a symbolic link.
struct FileOrigin {
  bool known = false;         ///< false where the host cannot tell
  bool through_link = false;  ///< the name was a link (or was no longer the file opened)
  std::uint32_t owner = 0, group = 0;
  std::uint32_t permissions = 0;  ///< the permission bits, 0777 at most
};

/// One open file, read or written sequentially. Buffering is the caller's business.
class RawFile {
 public:
  virtual ~RawFile() = default;
  /// Reads up to `capacity` bytes into `buffer`; `*got` is 0 at the end of the file.
  virtual ErrorNumber Read(char* buffer, std::size_t capacity, std::size_t* got) = 0;
  /// Writes all `size` bytes.
  virtual ErrorNumber Write(const char* data, std::size_t size) = 0;
  /// Releases the file (and its locks). A created file is complete at its name once this
  /// returns 0. Called once; the object is unusable afterwards. A created file that is
  /// released without Close(), or whose Write() failed, never replaces what stood at its
  /// name (a file created in place stays as far as it was written).
  virtual ErrorNumber Close() = 0;
  /// The file's stamp as it was when it was opened for reading; unknown by default.
  virtual FileStamp Stamp() const { return {}; }
  /// The stamp of the open file as it is now; unknown by default.
  virtual FileStamp StampNow() const { return {}; }
  /// What the file opened for reading was; unknown by default.
  virtual FileOrigin Origin() const { return {}; }
  /// Reads up to `capacity` bytes from byte `offset` of a file open for reading, leaving
  /// the place of Read() as it is; kBadFileMode where the file cannot.
  virtual ErrorNumber ReadAt(std::uint64_t offset, char* buffer, std::size_t capacity,
                             std::size_t* got) const {
    (void)offset, (void)buffer, (void)capacity;
    *got = 0;
    return kBadFileMode;
  }
  /// Has the next Read() of a file open for reading start at its first byte again;
  /// kBadFileMode where the file cannot.
  virtual ErrorNumber Rewind() { return kBadFileMode; }
  /// Writes the first `size` bytes of `source`, a file open for reading, copied by the
  /// host (a clone where the file system has one). kBadFileMode, with nothing written, where
  /// the host cannot copy between the two: the caller then copies them itself.
  virtual ErrorNumber CopyFrom(const RawFile& source, std::uint64_t size) {
    (void)source, (void)size;
    return kBadFileMode;
  }
  /// The host's descriptor of the open file, for copies between files; -1 where none.
  virtual int HostDescriptor() const { return -1; }
};

/// One entry of a folder as it was read.
struct FolderEntry {
  std::string name;        ///< as the folder holds it
  bool regular = false;    ///< a regular file; a link, even to one, is not
  std::uint64_t size = 0;  ///< its size in bytes, when regular
};

/// How FileSystem::Create() makes a file.
struct CreateOptions {
  /// True: the file is written under a fresh name in its folder (created exclusively,
  /// never through a link) and takes its name in one rename when closed, so that the name
  /// holds the earlier file or the whole new one, never a part. False: whatever stands at
  /// the name (a link included) is removed, and a fresh file is written there in place.
  bool whole_when_closed = true;
  /// A file whose permissions (and owner, where allowed) the new file takes, looked at
  /// through a descriptor and never through a link; when empty or not a regular file,
  /// those of the file it replaces; for a new name the default.
  std::string mode_from;
  /// When known, the permissions and owner the new file takes, ahead of `mode_from` (a
  /// file open for reading tells them, as it was opened).
  FileOrigin mode_of;
};

/// The file operations Kelvo needs, on names written in DOS form ("C:\WORK\KLV001.005").
/// A DOS-form name is resolved to the host's: "\" is "/", a leading drive is dropped,
/// trailing blanks are dropped, and each component is matched exactly or else
/// case-insensitively among the entries of its directory.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// The host's file system.
  static std::unique_ptr<FileSystem> Create();

  /// Opens an existing regular file for reading, under a shared lock. Anything else (a
  /// folder, FIFO, socket or device) is 75; a file this file system holds open is 55.
  virtual ErrorNumber OpenRead(const std::string& name, std::unique_ptr<RawFile>* file) = 0;
  /// Opens an existing regular file for reading as OpenRead() does, but under no lock, and
  /// shared with every other open of it, writers and deleters too: for a read whose result
  /// is only used once a locked open of the file finds the same stamp.
  virtual ErrorNumber OpenUnlocked(const std::string& name, std::unique_ptr<RawFile>* file) {
    return OpenRead(name, file);
  }
  /// Creates a file for writing as `options` say, under an exclusive lock. The checks of
  /// the name come here, not at the close: 70 while another program holds the file that
  /// stands there locked, 55 when this file system holds it open, 75 for a folder (or
  /// other non-file) in the way, 76 for a missing folder. A leftover fresh-name file of
  /// an earlier run that was killed is removed.
  virtual ErrorNumber Create(const std::string& name, const CreateOptions& options,
                             std::unique_ptr<RawFile>* file) = 0;
  /// Create() with the default options: whole when closed, the replaced file's mode.
  ErrorNumber Create(const std::string& name, std::unique_ptr<RawFile>* file) {
    return Create(name, CreateOptions{}, file);
  }
  /// True when something stands at `name`: a file (locked or not) or anything else.
  virtual bool Exists(const std::string& name) {
    std::unique_ptr<RawFile> file;
    const ErrorNumber error = OpenRead(name, &file);
    if (file) file->Close();
    return error != kFileNotFound && error != kPathNotFound;
  }
  /// Deletes a file that nobody holds locked.
  virtual ErrorNumber Delete(const std::string& name) = 0;
  /// Flushes `from` to disk and gives it the name `to` in one atomic step, replacing
  /// any file of that name.
  virtual ErrorNumber Rename(const std::string& from, const std::string& to) = 0;

  /// The entries of the folder that holds the file DOS-form `name` names (the folder found
  /// as every name's is; the file need not be there), from one read of the folder, links
  /// not followed. 53, 75 or 76 when the folder cannot be read; a file system that cannot
  /// list folders gives 75.
  virtual ErrorNumber ReadFolderOf(const std::string& name, std::vector<FolderEntry>* entries) {
    (void)name;
    entries->clear();
    return kAccessError;
  }

  /// What Create() of `name` would meet in the file's folder, without creating anything:
  /// 76 for a folder that does not exist, 70 for one that may not be written, 75 for a
  /// folder standing at the name; 0 where nothing can be seen in the way.
  virtual ErrorNumber CheckCreatable(const std::string& name) {
    (void)name;
    return kNoError;
  }

  /// The folder the names are relative to, as the host writes it; empty when unknown.
  virtual std::string CurrentFolder() const {
    std::error_code error;
    return std::filesystem::current_path(error).string();
  }
};

}  // namespace kelvo::platform
