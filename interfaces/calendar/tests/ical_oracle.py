#!/usr/bin/env python3
"""Another calendar program's view of the store's entry files, through python3-icalendar.

read FILE...          prints one JSON object per file: what the program finds in the entry
change FILE SUMMARY   sets the entry's summary and writes the file back as that program would
set FILE NAME=VALUE...  sets SUMMARY, DESCRIPTION, CATEGORIES (one text), DTSTART and DTEND
                        (YYYY-MM-DDTHH:MM) and removes the alarms with NOALARM=1
"""
import datetime
import json
import sys

from icalendar import Calendar


def event_of(path):
    with open(path, 'rb') as f:
        cal = Calendar.from_ical(f.read())
    events = [c for c in cal.walk() if c.name == 'VEVENT']
    return cal, events[0]


def text(value):
    return None if value is None else str(value)


def when(event, name):
    prop = event.get(name)
    if prop is None:
        return None
    return prop.dt.isoformat()


def describe(path):
    _, ev = event_of(path)
    xprops = {}
    for key, value in ev.property_items(recursive=False):
        if key.startswith('X-'):
            xprops[key] = [value.to_ical().decode('utf-8'), value.params.get('VALUE', 'TEXT')
                           if hasattr(value, 'params') else 'TEXT']
    alarms = [a for a in ev.subcomponents if a.name == 'VALARM']
    cats = ev.get('CATEGORIES')
    if cats is not None:
        cats = [str(c) for c in (cats.cats if hasattr(cats, 'cats') else [cats])]
    return {
        'uid': text(ev.get('UID')),
        'summary': text(ev.get('SUMMARY')),
        'description': text(ev.get('DESCRIPTION')),
        'location': text(ev.get('LOCATION')),
        'categories': cats,
        'dtstart': when(ev, 'DTSTART'),
        'dtend': when(ev, 'DTEND'),
        'x': xprops,
        'alarms': [int(a.get('TRIGGER').dt.total_seconds() // 60) for a in alarms],
    }


def main():
    if sys.argv[1] == 'read':
        for path in sys.argv[2:]:
            print(json.dumps(describe(path), sort_keys=True))
    elif sys.argv[1] == 'change':
        cal, ev = event_of(sys.argv[2])
        ev['SUMMARY'] = sys.argv[3]
        with open(sys.argv[2], 'wb') as f:
            f.write(cal.to_ical())
    elif sys.argv[1] == 'set':
        cal, ev = event_of(sys.argv[2])
        for pair in sys.argv[3:]:
            name, value = pair.split('=', 1)
            if name in ('DTSTART', 'DTEND'):
                ev.pop(name, None)
                ev.add(name, datetime.datetime.strptime(value, '%Y-%m-%dT%H:%M'))
            elif name == 'CATEGORIES':
                ev.pop(name, None)
                ev.add(name, [value])
            elif name == 'NOALARM':
                ev.subcomponents = [c for c in ev.subcomponents if c.name != 'VALARM']
            else:
                ev.pop(name, None)
                ev.add(name, value)
        with open(sys.argv[2], 'wb') as f:
            f.write(cal.to_ical())
    else:
        sys.exit(2)


if __name__ == '__main__':
    main()
