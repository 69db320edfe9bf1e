// What tests ask of a headless GNOME Shell on the session bus (DBUS_SESSION_BUS_ADDRESS):
//   gjs gnome_shell_helper.js ready              succeeds once the shell answers
//   gjs gnome_shell_helper.js overview           prints whether the overview is shown
//   gjs gnome_shell_helper.js keys super+2       presses keys through a remote desktop session
//   gjs gnome_shell_helper.js screenshot FILE    writes the screen as shown into FILE
// The shell answers screenshots only to the names of its own tools; the helper takes one.
const {Gio, GLib} = imports.gi;

const bus = Gio.DBus.session;

function call(service, path, iface, method, args, type) {
    return bus.call_sync(service, path, iface, method, args, type ? new GLib.VariantType(type) : null,
        Gio.DBusCallFlags.NONE, 5000, null);
}

function overviewActive() {
    const reply = call('org.gnome.Shell', '/org/gnome/Shell', 'org.freedesktop.DBus.Properties', 'Get',
        new GLib.Variant('(ss)', ['org.gnome.Shell', 'OverviewActive']), '(v)');
    return reply.deep_unpack()[0].deep_unpack();
}

const KEYSYMS = {super: 0xffeb, alt: 0xffe9, ctrl: 0xffe3, shift: 0xffe1, escape: 0xff1b, tab: 0xff09,
    return: 0xff0d, f4: 0xffc1};

function keysym(name) {
    const known = KEYSYMS[name.toLowerCase()];
    return known !== undefined ? known : name.charCodeAt(0);
}

function pressKeys(combination) {
    const session = call('org.gnome.Mutter.RemoteDesktop', '/org/gnome/Mutter/RemoteDesktop',
        'org.gnome.Mutter.RemoteDesktop', 'CreateSession', null, '(o)').deep_unpack()[0];
    const sessionCall = (method, args) => call('org.gnome.Mutter.RemoteDesktop', session,
        'org.gnome.Mutter.RemoteDesktop.Session', method, args, null);
    sessionCall('Start', null);
    const keys = combination.split('+').map(keysym);
    for (const key of keys)
        sessionCall('NotifyKeyboardKeysym', new GLib.Variant('(ub)', [key, true]));
    for (const key of keys.slice().reverse())
        sessionCall('NotifyKeyboardKeysym', new GLib.Variant('(ub)', [key, false]));
    sessionCall('Stop', null);
}

function screenshot(file) {
    call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'RequestName',
        new GLib.Variant('(su)', ['org.gnome.Screenshot', 4]), '(u)');
    const [ok] = call('org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot', 'org.gnome.Shell.Screenshot',
        'Screenshot', new GLib.Variant('(bbs)', [false, false, file]), '(bs)').deep_unpack();
    if (!ok)
        throw new Error('the shell took no screenshot');
}

const [command, argument] = ARGV;
if (command === 'ready')
    overviewActive();
else if (command === 'overview')
    print(overviewActive() ? 'shown' : 'hidden');
else if (command === 'keys')
    pressKeys(argument);
else if (command === 'screenshot')
    screenshot(argument);
else
    throw new Error(`unknown command ${command}`);
