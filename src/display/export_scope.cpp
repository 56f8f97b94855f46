/*
 * Chooses the elements an export takes, by asking the user and setting each chosen element's mark,
 * and reports what a 3D export left out or could not triangulate. msgbox_ask_export_scope clears
 * the untiled count at the start. Writers then add to it through export_count_untiled, and
 * export_tell_untiled_faces reports and clears it at the end. The selection and the untiled count
 * per list go through replaceable function pointers.
 */
#include "display/export_scope.h"

#include <string>

#include "display/select.h"
#include "model/elem.h"
#include "model/layers.h"
#include "model/nls.h"
#include "model/triangulate.h"
#include "model/ui.h"

// Narrows the mode to uint8_t and passes it to select_elements.
int (*export_scope_select)(int mode) = [](int mode) { return select_elements(static_cast<uint8_t>(mode)); };

bool export_scope_marks_shown = false;

int export_scope_run_select(int mode) {
  // Set before the selection runs, so it stays set even when the user cancels it.
  export_scope_marks_shown = true;
  return export_scope_select(mode);
}

int export_untiled_count = 0;

int (*export_untiled_of)(const FaceList& list) = [](const FaceList& list) {
  return static_cast<int>(list.untiled);
};

int msgbox_ask_export_scope(const char* name) {
  export_untiled_count = 0;
  // The question is formatted here, so only the name is filled in, whatever
  // characters it holds.
  std::string question = nls_translate("Export %s:");
  if (std::size_t at = question.find("%s"); at != std::string::npos)
    question.replace(at, 2, name ? name : "");
  const char* labels[] = {nls_translate("All objects"), nls_translate("All visible objects"),
                          nls_translate("Select objects"), nls_translate("Cancel")};
  int answer = ui().msgbox_ask(question.c_str(), 4, labels);
  ElemHeader* e;
  switch (answer) {
    case 1:
      for (elem_first(&e); e; elem_next(&e)) e->mark = 1;
      return 1;
    case 2:
      for (elem_first(&e); e; elem_next(&e))
        if (e->layer == cur_layer || layer_shown(e->layer)) e->mark = 1;
      return 1;
    case 3:
      // Only a selection result of exactly 1 goes on.
      return export_scope_run_select(0) == 1 ? 1 : 0;
    // Answer 4 and any other value return 0 without marking anything.
    default:
      return 0;
  }
}

namespace {

// Tells count by the singular or plural text, %d the count and %s the name.
void tell_count(int count, const char* one, const char* more, const char* name) {
  // Only the first %d and the first %s are replaced, after translation, so a translated text may
  // put them in either order.
  std::string text = nls_translate(count == 1 ? one : more);
  if (std::size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(count));
  if (std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name ? name : "");
  ui().msgbox_message(nls_translate("Message"), text.c_str());
}

}  // namespace

void export_tell_meshes_without_area(const char* name) {
  int count = 0;
  for (const ElemHeader* e = elem_list_head; e; e = e->next)
    if (const auto* m = elem_as<MeshElem>(e); m && e->mark && !tri_mesh_has_area(*m)) ++count;
  if (count == 0) return;
  tell_count(count, nls_mark("%d mesh without area was left out of the %s file."),
             nls_mark("%d meshes without area were left out of the %s file."), name);
}

void export_count_untiled(const FaceList& list) { export_untiled_count += export_untiled_of(list); }

void export_tell_untiled_faces(const char* name) {
  const int count = export_untiled_count;
  // Cleared before telling, so a count of zero or below is dropped as well.
  export_untiled_count = 0;
  if (count <= 0) return;
  tell_count(count, nls_mark("%d face could not be split into triangles and may look wrong in the %s file."),
             nls_mark("%d faces could not be split into triangles and may look wrong in the %s file."), name);
}
