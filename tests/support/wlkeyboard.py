# SPDX-License-Identifier: GPL-3.0-or-later
"""A virtual keyboard with a real layout for a Wayland compositor, through libwayland-client and libxkbcommon.

wtype makes up a keymap of its own for every run. This keyboard instead
uploads the keymap libxkbcommon compiles for a layout ("us", "de", "fr") and
presses physical keys by their X keycode (evdev code + 8), so a program sees
what a real keyboard with that layout sends. It speaks the virtual-keyboard
protocol that sway offers (zwp_virtual_keyboard_manager_v1).
"""
import ctypes
import os
import time
from ctypes import POINTER, Structure, c_char_p, c_int, c_uint32, c_void_p

# X keycode and modifier mask of the modifiers it holds.
MODIFIERS = {"Shift": (50, 1), "Ctrl": (37, 4)}


class WlMessage(Structure):
    _fields_ = [("name", c_char_p), ("signature", c_char_p), ("types", POINTER(c_void_p))]


class WlInterface(Structure):
    pass


WlInterface._fields_ = [("name", c_char_p), ("version", c_int), ("method_count", c_int),
                        ("methods", POINTER(WlMessage)), ("event_count", c_int), ("events", POINTER(WlMessage))]

GLOBAL = ctypes.CFUNCTYPE(None, c_void_p, c_void_p, c_uint32, c_char_p, c_uint32)
GLOBAL_REMOVE = ctypes.CFUNCTYPE(None, c_void_p, c_void_p, c_uint32)


class RegistryListener(Structure):
    _fields_ = [("global_", GLOBAL), ("global_remove", GLOBAL_REMOVE)]


class XkbRuleNames(Structure):
    _fields_ = [(n, c_char_p) for n in ("rules", "model", "layout", "variant", "options")]


def keymap_text(layout):
    xkb = ctypes.CDLL("libxkbcommon.so.0")
    xkb.xkb_context_new.restype = c_void_p
    xkb.xkb_keymap_new_from_names.restype = c_void_p
    xkb.xkb_keymap_new_from_names.argtypes = [c_void_p, POINTER(XkbRuleNames), c_int]
    xkb.xkb_keymap_get_as_string.restype = ctypes.c_void_p
    xkb.xkb_keymap_get_as_string.argtypes = [c_void_p, c_int]
    ctx = xkb.xkb_context_new(0)
    names = XkbRuleNames(b"evdev", b"pc105", layout.encode(), b"", None)
    keymap = xkb.xkb_keymap_new_from_names(ctx, ctypes.byref(names), 0)
    if not keymap:
        raise RuntimeError(f"libxkbcommon does not compile the layout {layout}")
    text = ctypes.string_at(xkb.xkb_keymap_get_as_string(keymap, 1))
    return text


class VirtualKeyboard:
    def __init__(self, wayland_display, layout):
        wl = self.wl = ctypes.CDLL("libwayland-client.so.0")
        wl.wl_display_connect.restype = c_void_p
        wl.wl_display_connect.argtypes = [c_char_p]
        wl.wl_display_roundtrip.argtypes = [c_void_p]
        wl.wl_display_flush.argtypes = [c_void_p]
        wl.wl_display_disconnect.argtypes = [c_void_p]
        wl.wl_proxy_add_listener.argtypes = [c_void_p, c_void_p, c_void_p]
        wl.wl_proxy_marshal_constructor.restype = c_void_p
        wl.wl_proxy_marshal_constructor_versioned.restype = c_void_p
        self.registry_interface = ctypes.addressof(WlInterface.in_dll(wl, "wl_registry_interface"))
        self.seat_interface = ctypes.addressof(WlInterface.in_dll(wl, "wl_seat_interface"))
        self._define_protocol()

        self.display = wl.wl_display_connect(wayland_display.encode())
        if not self.display:
            raise RuntimeError(f"no Wayland compositor at {wayland_display}")
        self.globals = {}
        registry = wl.wl_proxy_marshal_constructor(c_void_p(self.display), c_uint32(1),
                                                   c_void_p(self.registry_interface), None)
        self.listener = RegistryListener(GLOBAL(self._global), GLOBAL_REMOVE(lambda *_: None))
        wl.wl_proxy_add_listener(registry, ctypes.addressof(self.listener), None)
        wl.wl_display_roundtrip(self.display)
        if b"wl_seat" not in self.globals or b"zwp_virtual_keyboard_manager_v1" not in self.globals:
            raise RuntimeError("the compositor offers no seat or no virtual keyboards")
        seat = self._bind(registry, b"wl_seat", self.seat_interface, 1)
        manager = self._bind(registry, b"zwp_virtual_keyboard_manager_v1", ctypes.addressof(self.manager), 1)
        self.keyboard = wl.wl_proxy_marshal_constructor(c_void_p(manager), c_uint32(0),
                                                        c_void_p(ctypes.addressof(self.vk)), c_void_p(seat), None)
        text = keymap_text(layout) + b"\0"
        fd = os.memfd_create("tivaro-keymap")
        os.write(fd, text)
        wl.wl_proxy_marshal(c_void_p(self.keyboard), c_uint32(0), c_uint32(1), c_int(fd), c_uint32(len(text)))
        wl.wl_display_roundtrip(self.display)
        os.close(fd)
        self.start = time.monotonic()

    def _define_protocol(self):
        none = (c_void_p * 4)()
        self.vk_methods = (WlMessage * 4)(WlMessage(b"keymap", b"uhu", none), WlMessage(b"key", b"uuu", none),
                                          WlMessage(b"modifiers", b"uuuu", none), WlMessage(b"destroy", b"", none))
        self.vk = WlInterface(b"zwp_virtual_keyboard_v1", 1, 4, self.vk_methods, 0, None)
        self.create_types = (c_void_p * 2)(self.seat_interface, ctypes.addressof(self.vk))
        self.manager_methods = (WlMessage * 1)(WlMessage(b"create_virtual_keyboard", b"on", self.create_types))
        self.manager = WlInterface(b"zwp_virtual_keyboard_manager_v1", 1, 1, self.manager_methods, 0, None)
        self._keep = none

    def _global(self, _data, _registry, name, interface, version):
        self.globals.setdefault(interface, (name, version))

    def _bind(self, registry, interface, address, version):
        name, _ = self.globals[interface]
        return self.wl.wl_proxy_marshal_constructor_versioned(
            c_void_p(registry), c_uint32(0), c_void_p(address), c_uint32(version), c_uint32(name), c_char_p(interface),
            c_uint32(version), None)

    def _time(self):
        return c_uint32(int((time.monotonic() - self.start) * 1000) & 0xffffffff)

    def _key(self, keycode, down):
        self.wl.wl_proxy_marshal(c_void_p(self.keyboard), c_uint32(1), self._time(), c_uint32(keycode - 8),
                                 c_uint32(1 if down else 0))

    def _modifiers(self, depressed):
        self.wl.wl_proxy_marshal(c_void_p(self.keyboard), c_uint32(2), c_uint32(depressed), c_uint32(0), c_uint32(0),
                                 c_uint32(0))

    def tap(self, keycode, modifier=None):
        """Presses and releases the key, with "Shift" or "Ctrl" held around it if asked."""
        if modifier:
            code, mask = MODIFIERS[modifier]
            self._key(code, True)
            self._modifiers(mask)
        self._key(keycode, True)
        self._key(keycode, False)
        if modifier:
            self._key(code, False)
            self._modifiers(0)
        self.wl.wl_display_roundtrip(self.display)
        time.sleep(0.02)

    def close(self):
        self.wl.wl_display_disconnect(c_void_p(self.display))
