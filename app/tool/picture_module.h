// What the picture module of tervio-tool hands the tool: the writers of the picture formats
// drawn through Qt. The tool and the module are built together, so they share these types.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/platform/canvas.h"
#include "core/table/hde_file.h"

namespace tervio::tool {

constexpr int32_t kPictureWritersVersion = 1;

struct PictureWriters {
  int32_t Version;
  bool (*IsPictureName)(const std::string& path);
  const char* (*PictureNames)();
  std::shared_ptr<void> (*StartDrawing)();
  bool (*WritePicture)(const std::string& path, int32_t width, int32_t height,
                       const std::function<void(Canvas&)>& paint, std::string& error);
};

// The module's one entry point.
using PictureWritersEntry = const PictureWriters* (*)();
constexpr const char* kPictureWritersEntry = "TervioPictureWriters";
constexpr const char* kPictureModuleName = "tervio-tool-qt.so";

// Table printing to PDF, laid out as the viewer's printing window lays it out.
constexpr int32_t kTablePrinterVersion = 1;

struct TablePrinter {
  int32_t Version;
  bool (*PrintTablePdf)(const std::string& path, const GridContent& grid, const std::string& title,
                        std::string& error);
};

using TablePrinterEntry = const TablePrinter* (*)();
constexpr const char* kTablePrinterEntry = "TervioTablePrinter";

}  // namespace tervio::tool
