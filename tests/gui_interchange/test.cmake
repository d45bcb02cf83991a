kv_test(gui_interchange kvgui Qt6::Test)
# The tests read the language files and run the poppler tools on the PDF files.
add_dependencies(test_gui_interchange kvlang)
