// A window of a native Wayland program for tests: gjs native_window.js TITLE [fullscreen]
// It shows a GTK 3 window with that title (full screen when asked) until it is ended.
imports.gi.versions.Gtk = '3.0';
const {Gtk} = imports.gi;

Gtk.init(null);
const window = new Gtk.Window({title: ARGV[0]});
window.set_default_size(480, 320);
window.connect('destroy', () => Gtk.main_quit());
window.show_all();
if (ARGV.includes('fullscreen'))
    window.fullscreen();
Gtk.main();
