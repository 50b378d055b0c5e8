#pragma once
// The service's types that this program reads, taken from the wire values of an answer. Only the members
// the program uses are looked at; everything else in the answer is skipped. A missing or nil member reads
// as its empty value; a member whose text is not of its type fails with IxError.
#include <optional>
#include <vector>

#include "ix/types.h"
#include "ix/wire_shape.h"

namespace ix {

LoginResult DecodeLoginResult(const std::optional<WireValue>& result);
EditInfo DecodeEditInfo(const std::optional<WireValue>& result);
// The members DecodeEditInfo looks at: reading only these gives the same EditInfo.
const WireShape& EditInfoShape();
DocMask DecodeDocMask(const std::optional<WireValue>& result);
FindResult DecodeFindResult(const std::optional<WireValue>& result);
// The members DecodeFindResult looks at: reading only these gives the same FindResult.
const WireShape& FindResultShape();
std::vector<UserInfo> DecodeUserInfos(const std::optional<WireValue>& result);
IXServicePortC DecodeConstants(const std::optional<WireValue>& result);

}  // namespace ix
