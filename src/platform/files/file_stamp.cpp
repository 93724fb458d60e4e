// File stamps from stat(2).
#include "platform/files/file_stamp.h"

namespace telvo {

FileStamp StampOfStatus(const struct stat& info) {
  FileStamp stamp;
  stamp.valid = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  // Seconds are widened before the multiplication; 2 s and 5 ns give 2000000005.
  stamp.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                     static_cast<long long>(info.st_mtim.tv_nsec);
  return stamp;
}

FileStamp StampOf(const std::string& path) {
  struct stat info {};
  // Any failure gives the default stamp, so two failed lookups compare equal: equality alone
  // proves no file.
  if (stat(path.c_str(), &info) != 0) return {};
  return StampOfStatus(info);
}

}  // namespace telvo
