#pragma once

// The question every exporter asks first: which elements go into the file.

// The interactive selection that "Select objects" runs: 1 when the user
// confirmed a selection (the chosen elements are marked), else 0.
// select_elements unless a test puts its own here.
extern int (*export_scope_select)(int mode);

// Runs export_scope_select and notes that the marks it sets are shown.
int export_scope_run_select(int mode);
// Whether an export's marks were drawn since the export's marks were last
// cleared: only the interactive selection shows them; the other scopes
// mark without drawing.
extern bool export_scope_marks_shown;

// Asks "Export <name>:" with All objects / All visible objects / Select
// objects / Cancel and marks the elements the export takes:
//  1 every element; 2 every element on the current or a shown layer (other
//  marks stay as they are); 3 the interactive selection.
// Returns 1 to go on, 0 when the user cancelled or closed the question or
// the selection. Clears export_untiled_count.
int msgbox_ask_export_scope(const char* name);

// After a 3D export: tells how many of the marked meshes were left out
// for having no area (every face's points on one line or at one point),
// when any were, naming the format.
void export_tell_meshes_without_area(const char* name);

struct FaceList;
// The regions of faces the writers' split left untiled since the count was
// last cleared: added by export_count_untiled, told and cleared by
// export_tell_untiled_faces.
extern int export_untiled_count;
// How many regions of a split list no way of clipping tiled: its untiled
// count, unless a test puts its own here.
extern int (*export_untiled_of)(const FaceList& list);
// Adds what export_untiled_of says of a list a writer split to
// export_untiled_count.
void export_count_untiled(const FaceList& list);
// After a 3D export: tells how many faces could not be split into
// triangles (their triangles may leave gaps or overlap), when any could
// not, naming the format, and clears the count.
void export_tell_untiled_faces(const char* name);
