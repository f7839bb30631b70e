// The order in which a person reads texts: the collation of the caption language (Czech puts
// "Č" after "C" and "Ž" after "Z", and "ch" after "h"), for the table window's column sort
// and the value lists. Files and joins keep the byte order of the table engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/table/hde_file.h"

namespace tervio {

class CollatorOrder : public TextOrder {
 public:
  // `language`: 0 English, 1 Czech (the caption language index).
  explicit CollatorOrder(int32_t language) : language_(language) {}
  // Texts are table texts (UTF-8, else Windows-1250), as the viewer shows them.
  std::vector<int32_t> Ranks(const std::vector<std::string>& texts) const override;

 private:
  int32_t language_;
};

}  // namespace tervio
