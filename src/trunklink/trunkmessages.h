// The messages of the trunk and search transfer.
#pragma once

#include <QString>

namespace kyv::trunkmsg {

QString select_range();
QString select_bank_download();
QString select_bank_upload();
QString list_tag_timeout();
// The re-confirmation of an all-banks trunk ID upload after a single-bank
// download, with `crlf` between its lines.
QString reconfirm_upload();

}  // namespace kyv::trunkmsg
