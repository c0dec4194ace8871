// The host folder: where the host program keeps the files the library looks up by name
// (FBFXGCLQD.ini, system/BaoBiao.TBL). It is the folder of the host's executable, not the
// library's own folder.
#ifndef QZV_COMMON_HOST_FOLDER_H_
#define QZV_COMMON_HOST_FOLDER_H_

#include <qzv/qzv.h>

#include <string>

namespace qzv {

// The host folder with a closing '/'. By default the folder of the running executable (where
// /proc/self/exe points); SetHostFolder replaces it. Throws Error when the executable's path
// cannot be read.
std::string HostFolder();

// SetHostFolder, which replaces it, is part of the public interface (qzv/qzv.h).

}  // namespace qzv

#endif  // QZV_COMMON_HOST_FOLDER_H_
