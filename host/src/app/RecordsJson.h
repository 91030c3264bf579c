#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "navro/NAVROInfo.h"

namespace tessaro {

// An inventory's records, one per attached module of the units' model, in enumeration order.
using Records = std::vector<navro::NAVROInfo>;

// The reply form of the records: one object per record, in order, members keyed by field name.
nlohmann::json navro_info_json(const Records& records);

}  // namespace tessaro
