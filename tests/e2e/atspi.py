#!/usr/bin/python3
"""Reads the program's window over the accessibility bus (AT-SPI), as a screen reader does.

Answers one JSON line per request line on standard input:
  tree                  the web document's accessible tree
  events                the events recorded since the last request for them
  act ROLE|NAME|ACTION  performs the named action of the first object with that role and name
Prints "ready" once its event listeners are in place; ends when standard input closes.
"""
import json
import sys
import warnings

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi, GLib  # noqa: E402

# get_action_name is deprecated for a get_name that the typelib cannot offer beside Accessible's.
warnings.filterwarnings('ignore', category=DeprecationWarning)

APPLICATION = sys.argv[1] if len(sys.argv) > 1 else 'fenwir-tessaro'
OBJECT_REPLACEMENT = '\ufffc'


# Text's, Action's and Table's methods are called through their interface: from at-spi2-core 2.56
# on, an Accessible's own get_text (its Text interface) hides Text's get_text on the object.
def text_of(node):
    if 'Text' not in node.get_interfaces():
        return None
    return Atspi.Text.get_text(node, 0, -1).replace(OBJECT_REPLACEMENT, '').strip()


def describe(node, deep=True):
    states = node.get_state_set().get_states()
    item = {
        'role': role(node),
        'name': node.get_name(),
        'states': sorted(state.value_nick for state in states),
        'text': text_of(node),
        'attributes': node.get_attributes() or {},
    }
    interfaces = node.get_interfaces()
    if 'Action' in interfaces:
        item['actions'] = action_names(node)
    if 'Table' in interfaces:
        item['table'] = {'rows': Atspi.Table.get_n_rows(node), 'columns': Atspi.Table.get_n_columns(node)}
    if deep:
        item['children'] = [describe(node.get_child_at_index(i)) for i in range(node.get_child_count())]
    return item


# Role names as at-spi2-core gives them from 2.56 on, for the ones it renamed then.
RENAMED_ROLES = {'push button': 'button'}


def role(node):
    name = node.get_role_name()
    return RENAMED_ROLES.get(name, name)


def action_names(node):
    return [Atspi.Action.get_action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == APPLICATION:
            return app
    return None


def find(node, wanted_role, name):
    if role(node) == wanted_role and node.get_name() == name:
        return node
    for i in range(node.get_child_count()):
        found = find(node.get_child_at_index(i), wanted_role, name)
        if found is not None:
            return found
    return None


events = []


def on_event(event):
    try:
        app = event.source.get_application()
        if app is None or app.get_name() != APPLICATION:
            return
        record = {'type': event.type, 'detail1': event.detail1, 'source': describe(event.source, deep=False)}
        if event.type.startswith('object:children-changed') and isinstance(event.any_data, Atspi.Accessible):
            record['child'] = describe(event.any_data)
        events.append(record)
    except GLib.Error:
        pass  # the object went away before it could be read


def answer(line):
    command, _, argument = line.partition(' ')
    if command == 'tree':
        app = application()
        return describe(app) if app is not None else None
    if command == 'events':
        recorded = list(events)
        events.clear()
        return recorded
    if command == 'act':
        wanted_role, name, action = argument.split('|')
        app = application()
        node = find(app, wanted_role, name) if app is not None else None
        if node is None or 'Action' not in node.get_interfaces():
            return {'done': False, 'why': 'no such object with actions'}
        names = action_names(node)
        if action not in names:
            return {'done': False, 'why': f'actions are {names}'}
        return {'done': Atspi.Action.do_action(node, names.index(action))}
    return {'error': f'unknown request {line!r}'}


def on_input(channel, condition):
    if condition & GLib.IO_IN:
        line = channel.readline()
        if line:
            # Every request gets its line, or the test would wait for it to the end: an object
            # gone meanwhile is an error to retry, a fault of the reader's own ends the test.
            try:
                reply = answer(line.strip())
            except GLib.Error as error:
                reply = {'error': error.message}
            except Exception as error:  # noqa: BLE001
                reply = {'fault': f'{type(error).__name__}: {error}'}
            print(json.dumps(reply), flush=True)
            return True
    loop.quit()
    return False


listener = Atspi.EventListener.new(on_event)
for kind in ('object:children-changed', 'object:state-changed', 'object:text-changed'):
    listener.register(kind)
loop = GLib.MainLoop()
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                  GLib.IO_IN | GLib.IO_HUP, on_input)
print('ready', flush=True)
loop.run()
