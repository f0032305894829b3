/* The shared library is assembled from the static archives; this translation
 * unit only gives the target a source of its own. */
typedef int tolvanex_library_anchor_t;
