#pragma once
// The backup and data files of the program: text files in CP932 whose first line names the
// data format, "[HED],QL DATA FORMAT,2.0" for a backup of this program and "...,1.0" for
// the data of the first version.

#include <QString>

namespace Mdl_ImportExport {

/// The data format of a file: 1 or 2 when its first 24 characters, split at ",", give at
/// least three parts whose first two, trimmed of blanks, are "[HED]" and "QL DATA FORMAT"
/// and whose third is "1.0" or "2.0"; 0 for any other file, for a file of 23 bytes or fewer
/// and for a path that names no readable file. Reads at most the first 48 bytes.
int GetDataFileVersion(const QString& i_rstPath);

} // namespace Mdl_ImportExport
