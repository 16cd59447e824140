// Every QtWidgets header includes this one first. The core compiles with this folder ahead of Qt's,
// so a widget reached from it by any spelling stops here: widgets belong in src/gui.
#error "src/core is free of widgets: move this code to src/gui"
