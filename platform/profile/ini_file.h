// Private-profile (INI) settings files: the library's stand-in for the operating system's
// profile calls, of which it needs exactly one, deleting a key.
//
// The file format as the host writes it: lines end in LF or CR LF; a line whose first non-blank
// character is '[' and that holds a ']' opens a section named by the text between the '[' and
// the last ']'; any other line of a section is a key line, whose key is the text before its
// first '=' (the whole line when it has none), except comment lines starting with ';'. Names
// are compared with blanks (space, tab) trimmed from both ends and without regard to ASCII case;
// every other byte (GBK texts included) must match exactly.
#ifndef QZV_PLATFORM_PROFILE_INI_FILE_H_
#define QZV_PLATFORM_PROFILE_INI_FILE_H_

#include <string>
#include <string_view>

namespace qzv::profile {

// Deletes the lines of `key` in every section named `section` of the file at `path`, leaving
// every other byte of the file as it was (other keys and sections, comments, blank lines, line
// ends). Where that is safe, the new contents go to a temporary file in the same folder, which is
// flushed to disk and renamed over the file with its permission bits, owner and group, so a
// crash leaves either the old or the new file. A file with other hard links, one whose folder
// takes no new file and one whose owner or group a new file could not be given is edited in
// place instead (written over and cut short), so that it stays the same file. When `path` is a
// symbolic link its target is changed.
//
// A missing file, section or key is no error: nothing at all is done, the file is not even
// rewritten. A read-only file (no write permission bit, or none for this process) is left as it
// is with an Error saying so. Throws Error naming the file when it cannot be read or written;
// a failed rename leaves the file as it was.
void DeleteProfileKey(const std::string& path, std::string_view section, std::string_view key);

}  // namespace qzv::profile

#endif  // QZV_PLATFORM_PROFILE_INI_FILE_H_
