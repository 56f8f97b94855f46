/*
 * Typed values are asked one step at a time through tool_ask, and a cancel comes back as false
 * with the value zeroed so that a tool can return at once. Generated meshes are added with the
 * current layer, pen and line type, then drawn with the tool cursor hidden.
 */
#include "building/tool_unit_common.h"

#include "display/draw.h"
#include "model/layers.h"
#include "model/nls.h"
#include "model/settings.h"
#include "model/ui.h"
#include "tools/tool_common.h"

bool archgen_ask_real(const char* prompt, const ValueRange& range, double& out) {
  InputRequest r;
  const bool typed = tool_ask(r, {{STEP_LENGTH, prompt, nullptr, &range}}) == INPUT_DONE;
  out = typed ? r.length : 0.0;
  return typed;
}

bool archgen_ask_int(const char* prompt, const ValueRange& range, int& out) {
  InputRequest r;
  const bool typed = tool_ask(r, {{STEP_INTEGER, prompt, nullptr, &range}}) == INPUT_DONE;
  out = typed ? r.integer : 0;
  return typed;
}

void archgen_show_too_many_parts() { ui().msgbox_error(nls_translate(nls_mark("Too many parts!"))); }

void archgen_append(const SolidMesh& m, std::string_view material) {
  // A local copy of the vertices is passed, so m itself is never changed.
  std::vector<Point3> vertices = m.vertices;
  elem_new_mesh(cur_layer, cur_pen, cur_line_type, m.vertex_count(), m.face_count(), m.face_sizes.data(),
                vertices.data(), m.indices.data(), material, 0);
  ToolCursorOff off;
  draw_last_element(DRAW_NORMAL);
}
