// Coordinate systems: a layer's or the map's CRS read from WKT, ESRI WKT (a .prj) or
// "EPSG:n", and transforms between two of them. This room is the only one that talks to
// PROJ; the rest of the program sees these plain values.
//
// Every Crs and CrsTransform holds a PROJ context of its own, so values made in different
// threads never share one. A value (and its copies, which share it) is used from one thread
// at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/geometry/geo_object.h"
#include "core/io/atomic_file.h"

namespace tervio {

// The largest CRS text taken (a .prj of real data is well under 2 KB).
constexpr size_t kMaxCrsTextBytes = 64 * 1024;

class Crs {
 public:
  Crs() = default;  // none: a layer without a coordinate system

  // Reads WKT (1 or 2), ESRI WKT or an authority code ("EPSG:32617"). Fails with a
  // readable reason on text that names no coordinate system.
  [[nodiscard]] static Error FromText(std::string_view text, Crs& out);
  static Crs FromEpsg(int32_t code);  // empty when PROJ does not know the code

  bool Empty() const { return !impl_; }
  const std::string& Name() const;
  // The EPSG code, when the text carries one or PROJ identifies the system with
  // confidence; 0 otherwise.
  int32_t Epsg() const;
  bool IsGeographic() const;
  // The text it was read from.
  const std::string& Text() const;
  // "NAD27 (EPSG:4267)" or the name alone.
  std::string Describe() const;
  // The system as ESRI WKT (the form of a .prj); empty when PROJ cannot write it so.
  std::string ToEsriWkt() const;
  // The same coordinate system (two empty values are the same; axis order of geographic
  // systems is not compared, as both are drawn longitude first).
  bool SameAs(const Crs& other) const;

  struct Impl;

 private:
  std::shared_ptr<const Impl> impl_;
};

// The text of a .prj for a layer's coordinate system text: ESRI WKT, converted when the
// text is another form; text PROJ cannot read is kept as it is (nothing of the user's is
// lost); empty for none.
std::string PrjTextOf(std::string_view crsText);

// Writes the .prj of `crsText` into `file` (a member of the set a writer commits); leaves
// `file` empty when the layer names no coordinate system.
[[nodiscard]] Error StagePrjFile(std::string_view crsText, const std::string& path,
                                 std::unique_ptr<AtomicFile>& file);

// Reads the coordinate system of a .prj (nothing when the file is missing or empty).
[[nodiscard]] Error ReadPrjFile(const std::string& path, Crs& out);

// Transforms coordinates from one CRS to another, x always easting or longitude and y
// northing or latitude. A point that cannot be transformed (outside the systems' area)
// becomes infinite.
class CrsTransform final : public CoordinateMapper {
 public:
  CrsTransform(const CrsTransform&) = delete;
  CrsTransform& operator=(const CrsTransform&) = delete;
  ~CrsTransform() override;

  [[nodiscard]] static Error Create(const Crs& from, const Crs& to,
                                    std::unique_ptr<CrsTransform>& out);

  void Forward(std::span<Vertex> points) const override;
  void Inverse(std::span<Vertex> points) const override;

 private:
  CrsTransform() = default;
  void Run(std::span<Vertex> points, int direction) const;
  struct State;
  std::unique_ptr<State> state_;
};

// One entry of the list of EPSG coordinate systems PROJ's database knows.
struct EpsgEntry {
  int32_t Code = 0;
  std::string Name;
};

// The coordinate systems of the EPSG authority that are not deprecated, by code.
std::vector<EpsgEntry> KnownEpsgSystems();

}  // namespace tervio
