// Opening a file: the button (through a hidden file input) and a drop
// anywhere on the page. The input is emptied after each pick, so picking
// the same file again opens it again. `open(file)` does the rest.

export function attachFileOpen({ button, input, hint }, open) {
    button.addEventListener('click', () => input.click());
    input.addEventListener('change', () => {
        const file = input.files?.[0];
        input.value = '';
        if (file) open(file);
    });

    // dragenter/dragleave fire for every element crossed: count them.
    let depth = 0;
    const carriesFiles = (event) => [...(event.dataTransfer?.types ?? [])].includes('Files');
    window.addEventListener('dragenter', (event) => {
        if (!carriesFiles(event)) return;
        event.preventDefault();
        depth += 1;
        hint.hidden = false;
    });
    window.addEventListener('dragover', (event) => {
        if (!carriesFiles(event)) return;
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
    });
    window.addEventListener('dragleave', () => {
        depth = Math.max(0, depth - 1);
        if (depth === 0) hint.hidden = true;
    });
    window.addEventListener('drop', (event) => {
        if (!carriesFiles(event)) return;
        event.preventDefault();
        depth = 0;
        hint.hidden = true;
        const file = event.dataTransfer.files?.[0];
        if (file) open(file);
    });
}
