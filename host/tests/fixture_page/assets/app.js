// Stand-in page: shows what the host answers, so the window has something to look at.
const out = document.getElementById('out');
const show = (label, value) => { out.textContent += `${label}: ${JSON.stringify(value)}\n`; };
for (const name of ['builtin:app.version', 'builtin:os.arch', 'builtin:os.platform', 'builtin:os.version']) {
  show(name, await window.__TESSARO__.invoke(name));
}
show('device_list', await window.__TESSARO__.invoke('device_list'));
