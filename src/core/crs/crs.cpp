/*
 * Wraps PROJ for the rest of the program. Parse trims and checks text, then turns an authority
 * code or WKT into a PJ inside a per-object Context. FromText works out the name, geographic flag
 * and EPSG code once and keeps them in an Impl that copies share. CrsTransform parses both systems
 * again into its own context, builds an easting-first operation and runs it in place over Vertex
 * buffers. The .prj helpers write a layer's text as ESRI WKT and read it back through FromText,
 * and KnownEpsgSystems lists EPSG systems from the PROJ database.
 */
#include "core/crs/crs.h"

#include <proj.h>

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "core/base/text.h"
#include "core/io/file_io.h"

namespace tervio {

namespace {

// A PROJ context that keeps its last error message and never goes to the network.
struct Context {
  // Owned here and destroyed in the destructor. Copying is deleted, so no implicit move exists and
  // two objects never destroy the same context.
  PJ_CONTEXT* Ctx = nullptr;
  std::string LastMessage;

  Context() {
    Ctx = proj_context_create();
    proj_context_set_enable_network(Ctx, 0);
    proj_log_level(Ctx, PJ_LOG_ERROR);
    // The callback holds `this`, which stays valid because a Context cannot be copied or moved.
    // LastMessage keeps the latest error-level message, which Parse and Create use when PROJ gives
    // no reason of its own.
    proj_log_func(Ctx, this, [](void* self, int level, const char* msg) {
      if (level <= PJ_LOG_ERROR && msg) static_cast<Context*>(self)->LastMessage = msg;
    });
  }
  ~Context() { proj_context_destroy(Ctx); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
};

struct PjDeleter {
  void operator()(PJ* p) const { proj_destroy(p); }
};
using PjPtr = std::unique_ptr<PJ, PjDeleter>;

// "EPSG:32617" -> authority and code; false for anything else.
bool SplitAuthorityCode(std::string_view text, std::string& authority, std::string& code) {
  // Splits at the first colon and trims both sides, so " epsg : 4326 " gives EPSG and 4326. The
  // nine-digit limit keeps the code below 1,000,000,000, which fits int32 in ParseCode.
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  std::string auth = AsciiUpper(Trim(text.substr(0, colon)));
  const std::string_view num = Trim(text.substr(colon + 1));
  if (auth != "EPSG" && auth != "ESRI") return false;
  if (num.empty() || num.size() > 9 ||
      !std::all_of(num.begin(), num.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  authority = auth;
  code = std::string(num);
  return true;
}

// Parses the text into a CRS object of the context. Only WKT and authority codes are taken:
// a PROJ string or pipeline from a file could name grid files anywhere on the disk.
PjPtr Parse(Context& c, std::string_view text, std::string& reason) {
  const std::string_view t = Trim(text);
  if (t.empty()) {
    reason = "the coordinate system text is empty";
    return nullptr;
  }
  if (t.size() > kMaxCrsTextBytes) {
    reason = "the coordinate system text is longer than 64 KB";
    return nullptr;
  }
  // The WKT goes to PROJ as a C string, which would end at a zero byte.
  if (t.find('\0') != std::string_view::npos) {
    reason = "the coordinate system text holds a zero byte";
    return nullptr;
  }
  PjPtr pj;
  std::string authority, code;
  if (SplitAuthorityCode(t, authority, code)) {
    pj.reset(proj_create_from_database(c.Ctx, authority.c_str(), code.c_str(), PJ_CATEGORY_CRS, 0,
                                       nullptr));
    if (!pj) {
      reason = authority + ":" + code + " is not a coordinate system PROJ knows";
      return nullptr;
    }
  } else {
    const std::string wkt(t);
    // Rejects PROJ strings and other non-WKT text before proj_create_from_wkt sees it.
    if (proj_context_guess_wkt_dialect(c.Ctx, wkt.c_str()) == PJ_GUESSED_NOT_WKT) {
      reason = "the text is neither WKT nor an EPSG code";
      return nullptr;
    }
    const char* const options[] = {"STRICT=NO", nullptr};
    PROJ_STRING_LIST warnings = nullptr, errors = nullptr;
    pj.reset(proj_create_from_wkt(c.Ctx, wkt.c_str(), options, &warnings, &errors));
    if (!pj) {
      // Prefers PROJ's first error string, then the last logged message, then a generic text.
      reason = errors && errors[0]      ? errors[0]
               : !c.LastMessage.empty() ? c.LastMessage
                                        : "the WKT cannot be read";
    }
    // Both lists are freed whether or not the parse succeeded, before any return.
    proj_string_list_destroy(warnings);
    proj_string_list_destroy(errors);
    if (!pj) return nullptr;
  }
  // Some WKT parses but describes no coordinate system, such as a lone datum or ellipsoid.
  if (!proj_is_crs(pj.get())) {
    reason = "the text describes no coordinate system";
    return nullptr;
  }
  return pj;
}

bool IsGeographicType(PJ_TYPE t) {
  return t == PJ_TYPE_GEOGRAPHIC_CRS || t == PJ_TYPE_GEOGRAPHIC_2D_CRS ||
         t == PJ_TYPE_GEOGRAPHIC_3D_CRS;
}

int32_t ParseCode(const char* code) {
  if (!code) return 0;
  int32_t v = 0;
  const std::string_view s(code);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Gives 0 for null, trailing characters, overflow, zero or a negative value: "4326" gives 4326,
  // "4326a" gives 0.
  return ec == std::errc() && end == s.data() + s.size() && v > 0 ? v : 0;
}

// The EPSG code the object carries, or the one candidate PROJ finds equivalent to it.
int32_t FindEpsg(Context& c, PJ* pj) {
  const char* auth = proj_get_id_auth_name(pj, 0);
  if (auth && std::string_view(auth) == "EPSG") return ParseCode(proj_get_id_code(pj, 0));
  int* confidence = nullptr;
  PJ_OBJ_LIST* list = proj_identify(c.Ctx, pj, "EPSG", nullptr, &confidence);
  int32_t code = 0;
  if (list) {
    const int n = proj_list_get_count(list);
    // Taken only when it is the single candidate of the highest confidence (a name that
    // differs, as ESRI spells its systems, still counts).
    if (n > 0 && confidence[0] >= 90 && (n == 1 || confidence[1] < confidence[0])) {
      // Confidences 100 and 70 reach here and yield the first candidate's code; 100 and 100, or a
      // lone 80, do not.
      PjPtr best(proj_list_get(c.Ctx, list, 0));
      if (best) code = ParseCode(proj_get_id_code(best.get(), 0));
    }
    proj_list_destroy(list);
  }
  // Freed even when proj_identify returned no list.
  proj_int_list_destroy(confidence);
  return code;
}

}  // namespace

// C is declared before Pj, so Pj is destroyed first, while its context still exists.
struct Crs::Impl {
  Context C;
  PjPtr Pj;
  std::string Text, Name;
  int32_t Epsg = 0;
  bool Geographic = false;
};

namespace {
// Lets Name and Text return a reference for an empty Crs.
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}
}  // namespace

Error Crs::FromText(std::string_view text, Crs& out) {
  // A fresh Impl is built and assigned to `out` only at the end, so `out` is left untouched on
  // failure.
  auto impl = std::make_shared<Impl>();
  std::string reason;
  impl->Pj = Parse(impl->C, text, reason);
  if (!impl->Pj) return Error::Fail(reason);
  PJ* pj = impl->Pj.get();
  // The trimmed text is what SameAs compares and what CrsTransform parses again.
  impl->Text = std::string(Trim(text));
  const char* name = proj_get_name(pj);
  impl->Name = name ? name : "";
  // A system with datum shift terms (a bound CRS) is described by the system it binds.
  PjPtr base;
  // For a bound CRS, the name, geographic flag and EPSG code come from its source system. Pj stays
  // the bound object, so ToEsriWkt still writes the datum shift terms.
  if (proj_get_type(pj) == PJ_TYPE_BOUND_CRS) {
    base.reset(proj_get_source_crs(impl->C.Ctx, pj));
    if (base) {
      const char* baseName = proj_get_name(base.get());
      if (baseName) impl->Name = baseName;
    }
  }
  PJ* described = base ? base.get() : pj;
  impl->Geographic = IsGeographicType(proj_get_type(described));
  impl->Epsg = FindEpsg(impl->C, described);
  out.impl_ = std::move(impl);
  return {};
}

Crs Crs::FromEpsg(int32_t code) {
  Crs c;
  // A code of 0 or less gives an empty Crs without asking PROJ.
  if (code > 0 && FromText("EPSG:" + std::to_string(code), c).Failed()) return Crs();
  return c;
}

const std::string& Crs::Name() const {
  return impl_ ? impl_->Name : EmptyText();
}
int32_t Crs::Epsg() const {
  return impl_ ? impl_->Epsg : 0;
}
bool Crs::IsGeographic() const {
  return impl_ && impl_->Geographic;
}
const std::string& Crs::Text() const {
  return impl_ ? impl_->Text : EmptyText();
}

std::string Crs::Describe() const {
  if (!impl_) return {};
  if (impl_->Epsg == 0) return impl_->Name;
  return impl_->Name + " (EPSG:" + std::to_string(impl_->Epsg) + ")";
}

std::string Crs::ToEsriWkt() const {
  if (!impl_) return {};
  // PROJ calls need a non-const context while Impl is shared as const. This is why copies sharing
  // it must stay on one thread.
  auto& impl = const_cast<Impl&>(*impl_);
  // Text that is already ESRI WKT is returned unchanged, so a .prj keeps its exact wording.
  if (proj_context_guess_wkt_dialect(impl.C.Ctx, impl.Text.c_str()) == PJ_GUESSED_WKT1_ESRI)
    return impl.Text;
  const char* wkt = proj_as_wkt(impl.C.Ctx, impl.Pj.get(), PJ_WKT1_ESRI, nullptr);
  return wkt ? wkt : "";
}

bool Crs::SameAs(const Crs& other) const {
  if (!impl_ || !other.impl_) return !impl_ && !other.impl_;
  // Checks run cheapest first: identical Impl or text, then the same nonzero EPSG code, then
  // PROJ's comparison. Two systems without a code always reach PROJ.
  if (impl_ == other.impl_ || impl_->Text == other.impl_->Text) return true;
  if (impl_->Epsg != 0 && impl_->Epsg == other.impl_->Epsg) return true;
  auto& impl = const_cast<Impl&>(*impl_);
  return proj_is_equivalent_to_with_ctx(impl.C.Ctx, impl.Pj.get(), other.impl_->Pj.get(),
                                        PJ_COMP_EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS) != 0;
}

std::string PrjTextOf(std::string_view crsText) {
  if (Trim(crsText).empty()) return {};
  Crs crs;
  // Text PROJ cannot read is returned unchanged, as is text PROJ cannot write as ESRI WKT.
  if (Crs::FromText(crsText, crs).Failed()) return std::string(crsText);
  std::string esri = crs.ToEsriWkt();
  return esri.empty() ? std::string(crsText) : esri;
}

Error StagePrjFile(std::string_view crsText, const std::string& path,
                   std::unique_ptr<AtomicFile>& file) {
  // Reset first, so empty text leaves `file` null and nothing is staged.
  file.reset();
  const std::string text = PrjTextOf(crsText);
  if (text.empty()) return {};
  file = std::make_unique<AtomicFile>(path);
  return file->Write(text.data(), text.size());
}

Error ReadPrjFile(const std::string& path, Crs& out) {
  out = Crs();
  std::error_code ec;
  // A missing file or empty path leaves `out` empty and is no error. An error from exists counts
  // as missing.
  if (path.empty() || !std::filesystem::exists(path, ec)) return {};
  std::string text;
  if (Error e = ReadWholeFile(path, text, kMaxCrsTextBytes); e.Failed())
    return Error::FailIn(path, e.Reason());
  if (Trim(text).empty()) return {};
  if (Error e = Crs::FromText(text, out); e.Failed()) return Error::FailIn(path, e.Reason());
  return {};
}

// ---------------------------------------------------------------- transforms

struct CrsTransform::State {
  Context C;
  PjPtr Op;
};

CrsTransform::~CrsTransform() = default;

Error CrsTransform::Create(const Crs& from, const Crs& to, std::unique_ptr<CrsTransform>& out) {
  out.reset();
  if (from.Empty() || to.Empty()) return Error::Fail("a coordinate system is missing");
  std::unique_ptr<CrsTransform> t(new CrsTransform());
  t->state_ = std::make_unique<State>();
  Context& c = t->state_->C;
  std::string reason;
  // Both systems are read again into the transform's own context.
  PjPtr src = Parse(c, from.Text(), reason);
  // dst is parsed only when src succeeded, so `reason` names the first failure.
  PjPtr dst = src ? Parse(c, to.Text(), reason) : nullptr;
  if (!src || !dst) return Error::Fail(reason);
  PjPtr op(proj_create_crs_to_crs_from_pj(c.Ctx, src.get(), dst.get(), nullptr, nullptr));
  if (!op)
    return Error::Fail("no transformation from " + from.Describe() + " to " + to.Describe() +
                       (c.LastMessage.empty() ? "" : ": " + c.LastMessage));
  // Easting or longitude first, whatever the systems' own axis order.
  t->state_->Op.reset(proj_normalize_for_visualization(c.Ctx, op.get()));
  // The normalized copy replaces `op`, which is freed at the end of the scope.
  if (!t->state_->Op) return Error::Fail("the transformation cannot be set up");
  out = std::move(t);
  return {};
}

void CrsTransform::Run(std::span<Vertex> points, int direction) const {
  if (points.empty()) return;
  PJ* op = state_->Op.get();
  // X and Y are read and written in place with a stride of sizeof(Vertex), with no z or time
  // values. Errno is reset before and after, so failed points leave no error state on the
  // operation for later calls.
  proj_errno_reset(op);
  // One call over the whole buffer; a point PROJ cannot transform comes back as HUGE_VAL.
  proj_trans_generic(op, direction == 1 ? PJ_FWD : PJ_INV, &points[0].X, sizeof(Vertex),
                     points.size(), &points[0].Y, sizeof(Vertex), points.size(), nullptr, 0, 0,
                     nullptr, 0, 0);
  proj_errno_reset(op);
}

void CrsTransform::Forward(std::span<Vertex> points) const {
  // Run treats 1 as forward and any other value as inverse.
  Run(points, 1);
}
void CrsTransform::Inverse(std::span<Vertex> points) const {
  Run(points, -1);
}

// ---------------------------------------------------------------- the list

std::vector<EpsgEntry> KnownEpsgSystems() {
  // A context of its own, so the list can be built on any thread.
  Context c;
  PROJ_CRS_LIST_PARAMETERS* params = proj_get_crs_list_parameters_create();
  // Only systems a map can be drawn in: geographic and projected, two-dimensional.
  PJ_TYPE types[] = {PJ_TYPE_GEOGRAPHIC_2D_CRS, PJ_TYPE_PROJECTED_CRS};
  // Points to the local array above, so it is cleared before the parameters are destroyed.
  params->types = types;
  params->typesCount = 2;
  params->allow_deprecated = 0;
  int count = 0;
  PROJ_CRS_INFO** list = proj_get_crs_info_list_from_database(c.Ctx, "EPSG", params, &count);
  std::vector<EpsgEntry> out;
  out.reserve(static_cast<size_t>(std::max(count, 0)));
  // A null list gives an empty result, and entries whose code does not parse are dropped.
  for (int i = 0; list && i < count; ++i) {
    const int32_t code = ParseCode(list[i]->code);
    if (code > 0) out.push_back({code, list[i]->name ? list[i]->name : ""});
  }
  proj_crs_info_list_destroy(list);
  params->types = nullptr;
  proj_get_crs_list_parameters_destroy(params);
  // Sorted ascending by code, so 3857 comes before 4326.
  std::sort(out.begin(), out.end(),
            [](const EpsgEntry& a, const EpsgEntry& b) { return a.Code < b.Code; });
  return out;
}

}  // namespace tervio
