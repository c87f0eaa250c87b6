#pragma once

namespace kelvo::platform {

/// Kelvo's error number of a failed step; 0 means success. The numbers are the ones the
/// operator sees in messages, so their values never change.
using ErrorNumber = int;

/// The error numbers that Kelvo's steps raise, by what they mean.
enum ErrorCode : ErrorNumber {
  kNoError = 0,
  kImpossibleArgument = 5,  ///< a text operation given an impossible argument
  kNumericOverflow = 6,
  kOutOfMemory = 7,
  kOutOfStringSpace = 14,
  kInternalError = 51,
  kBadFileNumber = 52,  ///< an operation on a channel that is not open
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kLocked = 70,  ///< permission denied: another program holds the file locked
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kRenameAcrossDisks = 74,
  kAccessError = 75,  ///< path or file access error
  kPathNotFound = 76,
};

}  // namespace kelvo::platform
