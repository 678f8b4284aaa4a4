"""What a screen reader reads of the program's windows, through AT-SPI; see read-windows."""
import subprocess
import sys
import time

import pyatspi

failures = []


def wait_for(condition, what, timeout=60):
    # A deadline for a window that never comes, not a pace the program must keep.
    end = time.time() + timeout
    while time.time() < end:
        found = condition()
        if found:
            return found
        time.sleep(0.2)
    sys.exit('FAILED: no ' + what)


def top_level(condition):
    for app in pyatspi.Registry.getDesktop(0):
        if app and app.name == 'sonwick':
            for window in app:
                if window and condition(window.name):
                    return window
    return None


def find(acc, role, name):
    return pyatspi.findDescendant(acc, lambda x: x.getRoleName() == role and x.name == name)


def expect(acc, role, name):
    # The reader hears of what a window adds as events, a little after the window adds it.
    end = time.time() + 10
    while not find(acc, role, name):
        if time.time() > end:
            failures.append('%s: no %s named "%s"' % (acc.name, role, name))
            return
        time.sleep(0.2)


def press(acc):
    acc.queryAction().doAction(0)


def dump(acc, depth=0):
    labels = ['labelled by "%s"' % r.getTarget(0).name for r in acc.getRelationSet()
              if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
    text = '%s "%s"' % (acc.getRoleName(), acc.name)
    if acc.description:
        text += ' description "%s"' % acc.description
    print('  ' * depth + ' '.join([text] + labels))
    if acc.getRoleName() not in ('combo box', 'popup menu'):
        for child in acc:
            dump(child, depth + 1)


def rows_loaded():
    files = find(main, 'tree', 'Files')
    return files if files and files.childCount > 8 else None


main = wait_for(lambda: top_level(lambda name: name.startswith('Sonwick')), 'main window')
wait_for(rows_loaded, 'row in the file list')
print('== main window')
dump(main)

# No window manager hands the window the keyboard here; a desktop would.
subprocess.run(['xdotool', 'search', '--name', '^Sonwick', 'windowfocus', '--sync'], check=True)
wait_for(lambda: main.getState().contains(pyatspi.STATE_ACTIVE), 'active main window')
pyatspi.Registry.generateKeyboardEvent(0xFFBE, None, pyatspi.KEY_SYM)  # F1
about = wait_for(lambda: top_level(lambda name: name == 'About Sonwick'), 'About after F1')
print('== About')
dump(about)
press(find(about, 'push button', 'OK'))

press(find(main, 'push button', 'Open the option dialog'))
options = wait_for(lambda: top_level(lambda name: name == 'Options'), 'Options window')
print('== Options')
dump(options)
for label in ('Sampling Frequency:', 'Channel Mode:', 'Bits per Second:'):
    expect(options, 'combo box', label)
expect(options, 'push button', 'Browse for the output folder')
press(find(options, 'push button', 'Cancel'))
wait_for(lambda: not top_level(lambda name: name == 'Options'), 'Options closing')

press(find(main, 'push button', 'Convert the files in the list'))
progress = wait_for(lambda: top_level(lambda name: name == 'Finished Converting'),
                    'finished progress window')
for role, name in (('progress bar', 'Current progress'), ('progress bar', 'Overall progress'),
                   ('tree', 'Log'), ('table cell', 'Information')):
    expect(progress, role, name)
print('== progress window')
dump(progress)

for failure in failures:
    print('FAILED: ' + failure)
sys.exit(1 if failures else 0)
